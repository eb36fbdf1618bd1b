/*
 * Shows the service's public timeline: requests go through an unsigned client, rows are SearchCell
 * rows, and a refresh replaces the whole list. Only the public purpose starts a load; any other
 * purpose leaves the feed untouched and shows no sections.
 */
#include "PublicViewController.h"

#include "SearchCell.h"
#include "ServiceClient.h"
#include "TableView.h"
#include "TimelineRowHeight.h"

PublicViewController::PublicViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void PublicViewController::prepare(int purpose)
{
    // Stored even when not public, so numberOfSections reads 0 for any other purpose.
    m_currentPurpose = purpose;
    if (purpose != kPublicTimeline)
        return;
    feed().prepare();
    showLoadingCover();
}

ServiceClient *PublicViewController::makeClient(TimelineFeed &feed)
{
    // No account: the public timeline needs no signature.
    return new ServiceClient(&feed, &feed);
}

void PublicViewController::requestFirstLoad(ServiceClient &client)
{
    client.getPublicTimeline();
}

// The since id is ignored: a refresh fetches the newest page again and, with refreshReplacesList
// true, replaces the rows.
void PublicViewController::requestRefresh(ServiceClient &client, qint64)
{
    client.getPublicTimeline();
}

void PublicViewController::requestLoadMore(ServiceClient &client, qint64 maxId)
{
    // Older entries are paged by the oldest id held, kPageSize at a time.
    client.getPublicTimeline(maxId, kPageSize);
}

QString PublicViewController::rowReuseIdentifier() const
{
    return SearchCell::identifier();
}

TimelineCell *PublicViewController::makeRowCell(TableView *tableView) const
{
    return new SearchCell(tableView);
}

int PublicViewController::rowHeightBase() const
{
    return TimelineRowHeight::kPublicBase;
}
