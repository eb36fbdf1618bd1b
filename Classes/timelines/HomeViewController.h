#pragma once

#include "TimelineViewController.h"

// The Home tab: the account's home timeline (its own tweets and those of the
// people it follows), cached in "home.db".
class HomeViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit HomeViewController(QWidget *parent = nullptr);

    OAuthServiceClient *homeEngine() const { return engine(); }
    QString homeSinceID() const { return sinceID(); }
    qint64 homeSinceIDNumber() const { return sinceIDNumber(); }
    TabBarItem *homeTabBarItem() { return tabBarItem(); }

protected:
    QString sinceIdKeyPrefix() const override { return QStringLiteral("homeSinceID"); }
    QString cacheFileName() const override { return QStringLiteral("home.db"); }
    QString selectionTag() const override { return QStringLiteral("home"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    std::optional<QColor> newEntryColour() const override;
    QColor normalColour() const override { return QColor(Qt::white); }
    int overflowReloadPeriodMs() const override { return 3000; }
    void requestFirstLoad(OAuthServiceClient &engine) override;
    void requestRefresh(OAuthServiceClient &engine, qint64 sinceId) override;
    QString requestGapFill(OAuthServiceClient &engine, int page) override;
    void requestLoadMore(OAuthServiceClient &engine, qint64 maxId) override;
};
