/*
 * Gives the Home tab its row cell type, its colour for new entries and the four requests the base
 * class issues. Each request is for the followed timeline, kPageSize entries at a time.
 */
#include "HomeViewController.h"

#include "MyCell.h"
#include "ServiceClient.h"
#include "TableView.h"
#include "TimelinePalette.h"

HomeViewController::HomeViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

QString HomeViewController::rowReuseIdentifier() const
{
    return MyCell::identifier();
}

TimelineCell *HomeViewController::makeRowCell(TableView *tableView) const
{
    return new MyCell(tableView);
}

std::optional<QColor> HomeViewController::newEntryColour() const
{
    return TimelinePalette::homeNewEntry();
}

void HomeViewController::requestFirstLoad(ServiceClient &client)
{
    client.getFollowedTimelineSinceID(0, 1, kPageSize);
}

void HomeViewController::requestRefresh(ServiceClient &client, qint64 sinceId)
{
    client.getFollowedTimelineSinceID(sinceId, 1, kPageSize);
}

QString HomeViewController::requestGapFill(ServiceClient &client, int page)
{
    // Pages by number with no since id; the returned value comes straight from the client.
    return client.getFollowedTimelineSinceID(0, page, kPageSize);
}

void HomeViewController::requestLoadMore(ServiceClient &client, qint64 maxId)
{
    // This call passes four arguments, the max id among them, unlike the three-argument calls
    // above.
    client.getFollowedTimelineSinceID(0, maxId, 0, kPageSize);
}
