#pragma once

#include "TimelineViewController.h"

// The Favorites tab: the entries the account marked as favorites. Pages by
// page number and keeps no cache file.
class FavoriteViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit FavoriteViewController(QWidget *parent = nullptr);

    OAuthServiceClient *favoritesEngine() const { return engine(); }

protected:
    QString sinceIdKeyPrefix() const override { return QStringLiteral("favoritesSinceID"); }
    QString selectionTag() const override { return QStringLiteral("favorite"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    void requestFirstLoad(OAuthServiceClient &engine) override;
    void requestRefresh(OAuthServiceClient &engine, qint64 sinceId) override;
    void requestGapFill(OAuthServiceClient &engine, int page) override;
    void requestLoadMore(OAuthServiceClient &engine, qint64 maxId) override;
};
