#pragma once

#include "TimelineViewController.h"

// The people a user follows, each with the latest tweet, a page at a time
// by the service's cursor (signed with the open account's token). The user
// is the one in the "friends" setting. Choosing a person with a latest
// tweet opens that tweet.
class FriendsViewController : public TimelineViewController
{
    Q_OBJECT
public:
    explicit FriendsViewController(QWidget *parent = nullptr);

    // The screen name listed (the "friends" setting when last read).
    QString idName() const { return m_idName; }
    // The cursor of the next page; 0 once the last page is in.
    qint64 nextCursor() const { return m_nextCursor; }

    void prepare() override;

protected:
    // Followers or friends.
    virtual bool listsFollowers() const { return false; }

    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    void requestLoadMore(ServiceClient &client, qint64 maxId) override;
    bool canLoadMore() const override { return m_nextCursor != 0; }
    bool refreshReplacesList(bool) const override { return true; }
    QVariantList mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const override;
    bool orderedById() const override { return false; }
    int failuresBeforeStop() const override { return 2; }
    void failureStopped(const ServiceError &error) override;
    RowContent rowContent(const QVariantMap &entry) const override;
    bool opensEntry(const QVariantMap &entry) const override;
    int missingTextHeight() const override;
    bool deselectsChosenRow() const override { return false; }
    QString selectionTag() const override { return QStringLiteral("friends"); }
    QString rowReuseIdentifier() const override;
    TimelineCell *makeRowCell(TableView *tableView) const override;
    bool endScrollAnimated() const override { return true; }
    void viewDidLoad() override;

private:
    QString m_idName;
    // Read from each page's listing record.
    mutable qint64 m_nextCursor = -1;
};
