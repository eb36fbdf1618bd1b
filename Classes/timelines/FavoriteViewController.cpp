#include "FavoriteViewController.h"

#include "ServiceClient.h"
#include "TableView.h"
#include "favoriteCell.h"

FavoriteViewController::FavoriteViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void FavoriteViewController::prepare()
{
    TimelineViewController::prepare();
    if (twitterController())
        twitterController()->setRegisteredController(QStringLiteral("Favorite"));
}

QString FavoriteViewController::rowReuseIdentifier() const
{
    return favoriteCell::identifier();
}

TimelineCell *FavoriteViewController::makeRowCell(TableView *tableView) const
{
    return new favoriteCell(tableView);
}

QVariantList FavoriteViewController::mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const
{
    // Pages follow each other in the service's order; an entry that moved to
    // a later page while paging (a new favorite pushed it down) shows once.
    return TimelineFeed::appendNew(list, page, &join);
}

QImage FavoriteViewController::rowPicture(const QImage &picture) const
{
    return makeSmallImage(picture);
}

void FavoriteViewController::requestFirstLoad(ServiceClient &client)
{
    client.getFavoriteUpdatesFor(QString(), 1);
}

void FavoriteViewController::requestRefresh(ServiceClient &client, qint64)
{
    client.getFavoriteUpdatesFor(QString(), 1);
}

QString FavoriteViewController::requestGapFill(ServiceClient &client, int page)
{
    return client.getFavoriteUpdatesFor(QString(), page);
}

void FavoriteViewController::requestLoadMore(ServiceClient &client, qint64)
{
    // Favorites page by number, not by id: the page after the last one asked.
    setCurrentPage(currentPage() + 1);
    client.getFavoriteUpdatesFor(QString(), currentPage());
}
