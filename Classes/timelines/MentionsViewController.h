#pragma once

#include "TimelineViewController.h"

// The Mentions tab: the entries that mention the account, cached in
// "mentions.db".
class MentionsViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit MentionsViewController(QWidget *parent = nullptr);

    OAuthServiceClient *mentionsEngine() const { return engine(); }
    QString mentionsSinceID() const { return sinceID(); }
    qint64 mentionsSinceIDNumber() const { return sinceIDNumber(); }

    // Also moves the page counter on, so a later Gap fill starts further on.
    void loadMore() override;

protected:
    QString sinceIdKeyPrefix() const override { return QStringLiteral("mentionsSinceID"); }
    QString cacheFileName() const override { return QStringLiteral("mentions.db"); }
    QString selectionTag() const override { return QStringLiteral("mention"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    std::optional<QColor> newEntryColour() const override;
    QColor normalColour() const override;
    bool deselectsChosenRow() const override { return false; }
    void requestFirstLoad(OAuthServiceClient &engine) override;
    void requestRefresh(OAuthServiceClient &engine, qint64 sinceId) override;
    QString requestGapFill(OAuthServiceClient &engine, int page) override;
    void requestLoadMore(OAuthServiceClient &engine, qint64 maxId) override;
};
