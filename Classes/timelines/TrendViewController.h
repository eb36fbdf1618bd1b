/*
 * Declares a timeline controller whose hooks make the base timeline a fixed trend list. It never
 * loads more, lets each refresh replace the list, and stops after one failure. It uses two
 * sections whose rows are all kRowHeight tall, has no selection tag and makes no timeline cells,
 * because its rows come from TrendCell. It keeps a guarded pointer to the last search screen
 * opened from a trend and a flag recording that the no-trends notice was shown.
 */
#pragma once

#include "TimelineViewController.h"

#include <QPointer>

class SearchViewController;

// The service's current trends from the search host; choosing one opens a
// search for its query.
class TrendViewController : public TimelineViewController
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;

    explicit TrendViewController(QWidget *parent = nullptr);

    void prepare() override;
    // The search screen last opened from a trend.
    SearchViewController *searchViewController() const { return m_searchViewController; }

    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int estimatedHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    ServiceClient *makeClient(TimelineFeed &feed) override;
    void requestFirstLoad(ServiceClient &client) override;
    void requestRefresh(ServiceClient &client, qint64 sinceId) override;
    void requestLoadMore(ServiceClient &, qint64) override {}
    bool canLoadMore() const override { return false; }
    bool refreshReplacesList(bool) const override { return true; }
    QVariantList mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const override;
    int failuresBeforeStop() const override { return 1; }
    void failureStopped(const ServiceError &error) override;
    QString selectionTag() const override { return QString(); }
    QString rowReuseIdentifier() const override;
    // Null, because trend rows are built by cellForRowAtIndexPath rather than as timeline cells.
    TimelineCell *makeRowCell(TableView *) const override { return nullptr; }
    int numberOfSections() const override { return 2; }
    bool endScrollAnimated() const override { return true; }

private:
    QPointer<SearchViewController> m_searchViewController;
    // Set once the no-trends label has been shown, so that it is never set again.
    bool m_noTrendsSaid = false;
};
