#pragma once

#include "TimelineViewController.h"

// The Favorites tab: the entries the account marked as favorites. Pages by
// page number, keeps no cache file and starts its list afresh on a refresh.
class FavoriteViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit FavoriteViewController(QWidget *parent = nullptr);

    OAuthServiceClient *favoritesEngine() const { return engine(); }
    QString favoritesSinceID() const { return sinceID(); }
    qint64 favoritesSinceIDNumber() const { return sinceIDNumber(); }

    // First load, and the shell learns that Favorites has loaded.
    void prepare() override;

protected:
    QString sinceIdKeyPrefix() const override { return QStringLiteral("favoritesSinceID"); }
    QString selectionTag() const override { return QStringLiteral("favorite"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    bool refreshReplacesList(bool) const override { return true; }
    // Favorites come in the order they were marked, not by id.
    QVariantList mergePage(const QVariantList &list, const QVariantList &page) const override;
    bool orderedById() const override { return false; }
    bool dropsPageAtSinceId() const override { return false; }
    bool endScrollAnimated() const override { return true; }
    QImage rowPicture(const QImage &picture) const override;
    bool deselectsChosenRow() const override { return false; }
    void requestFirstLoad(OAuthServiceClient &engine) override;
    void requestRefresh(OAuthServiceClient &engine, qint64 sinceId) override;
    QString requestGapFill(OAuthServiceClient &engine, int page) override;
    void requestLoadMore(OAuthServiceClient &engine, qint64 maxId) override;
};
