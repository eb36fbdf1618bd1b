/*
 * Fills the Mentions tab from the replies calls of ServiceClient, each asking kPageSize entries: a
 * first page, entries after a since id on refresh, a numbered page for gap fill, and entries below
 * a max id on load more. Rows are MentionCell, coloured from TimelinePalette.
 */
#include "MentionsViewController.h"

#include "MentionCell.h"
#include "ServiceClient.h"
#include "TableView.h"
#include "TimelinePalette.h"

MentionsViewController::MentionsViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void MentionsViewController::loadMore()
{
    // The page moves on only when engine() is set and entries have already arrived, so an empty
    // tab does not skip its first page.
    if (engine() && !receivedStatuses().isEmpty())
        setCurrentPage(currentPage() + 1);
    TimelineViewController::loadMore();
}

QString MentionsViewController::rowReuseIdentifier() const
{
    return MentionCell::identifier();
}

TimelineCell *MentionsViewController::makeRowCell(TableView *tableView) const
{
    return new MentionCell(tableView);
}

std::optional<QColor> MentionsViewController::newEntryColour() const
{
    return TimelinePalette::mentionsNewEntry();
}

QColor MentionsViewController::normalColour() const
{
    return TimelinePalette::darkGreyText();
}

void MentionsViewController::requestFirstLoad(ServiceClient &client)
{
    client.getRepliesSinceID(0, 0, 1, kPageSize);
}

void MentionsViewController::requestRefresh(ServiceClient &client, qint64 sinceId)
{
    client.getRepliesSinceID(sinceId, 1, kPageSize);
}

QString MentionsViewController::requestGapFill(ServiceClient &client, int page)
{
    return client.getRepliesSinceID(0, page, kPageSize);
}

void MentionsViewController::requestLoadMore(ServiceClient &client, qint64 maxId)
{
    client.getRepliesSinceID(0, maxId, 0, kPageSize);
}
