#include "MentionsViewController.h"

#include "MentionCell.h"
#include "OAuthServiceClient.h"
#include "TableView.h"

MentionsViewController::MentionsViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void MentionsViewController::loadMore()
{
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
    return QColor::fromRgbF(0.6f, 0.4f, 0.2f); // brown
}

QColor MentionsViewController::normalColour() const
{
    return QColor::fromRgbF(0.333f, 0.333f, 0.333f); // dark grey
}

void MentionsViewController::requestFirstLoad(OAuthServiceClient &engine)
{
    engine.getRepliesSinceID(0, 0, 1, kPageSize);
}

void MentionsViewController::requestRefresh(OAuthServiceClient &engine, qint64 sinceId)
{
    engine.getRepliesSinceID(sinceId, 1, kPageSize);
}

QString MentionsViewController::requestGapFill(OAuthServiceClient &engine, int page)
{
    return engine.getRepliesSinceID(0, page, kPageSize);
}

void MentionsViewController::requestLoadMore(OAuthServiceClient &engine, qint64 maxId)
{
    engine.getRepliesSinceID(0, maxId, 0, kPageSize);
}
