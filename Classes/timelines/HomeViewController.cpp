#include "HomeViewController.h"

#include "MyCell.h"
#include "OAuthServiceClient.h"
#include "TableView.h"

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
    return QColor::fromRgbF(0.5f, 0.98f, 0.84f, 0.8f);
}

void HomeViewController::requestFirstLoad(OAuthServiceClient &engine)
{
    engine.getFollowedTimelineSinceID(0, 1, kPageSize);
}

void HomeViewController::requestRefresh(OAuthServiceClient &engine, qint64 sinceId)
{
    engine.getFollowedTimelineSinceID(sinceId, 1, kPageSize);
}

QString HomeViewController::requestGapFill(OAuthServiceClient &engine, int page)
{
    return engine.getFollowedTimelineSinceID(0, page, kPageSize);
}

void HomeViewController::requestLoadMore(OAuthServiceClient &engine, qint64 maxId)
{
    engine.getFollowedTimelineSinceID(0, maxId, 0, kPageSize);
}
