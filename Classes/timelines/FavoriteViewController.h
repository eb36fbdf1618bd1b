#pragma once

#include "TimelineViewController.h"

// The Favorites tab: the entries the account marked as favorites. Pages by
// page number, keeps no cache file and starts its list afresh on a refresh.
class FavoriteViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit FavoriteViewController(QWidget *parent = nullptr);

    qint64 favoritesSinceIDNumber() const { return sinceIDNumber(); }

    // First load, and the shell learns that Favorites has loaded.
    void prepare() override;

protected:
    // A since id and a badge, but no cache file.
    std::optional<Counting> counting() const override { return Counting{QStringLiteral("favoritesSinceID"), {}}; }
    QString selectionTag() const override { return QStringLiteral("favorite"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    bool refreshReplacesList(bool) const override { return true; }
    // Favorites come in the order they were marked, not by id.
    QVariantList mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const override;
    bool orderedById() const override { return false; }
    bool dropsPageAtSinceId() const override { return false; }
    bool endScrollAnimated() const override { return true; }
    QImage rowPicture(const QImage &picture) const override;
    bool deselectsChosenRow() const override { return false; }
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    QString requestGapFill(ServiceClient &client, int page) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;
};
