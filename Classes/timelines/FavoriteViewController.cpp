#include "FavoriteViewController.h"

#include "OAuthServiceClient.h"
#include "TableView.h"
#include "favoriteCell.h"

FavoriteViewController::FavoriteViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

QString FavoriteViewController::rowReuseIdentifier() const
{
    return favoriteCell::identifier();
}

TimelineCell *FavoriteViewController::makeRowCell(TableView *tableView) const
{
    return new favoriteCell(tableView);
}

void FavoriteViewController::requestFirstLoad(OAuthServiceClient &engine)
{
    engine.getFavoriteUpdatesFor(QString(), 1);
}

void FavoriteViewController::requestRefresh(OAuthServiceClient &engine, qint64)
{
    engine.getFavoriteUpdatesFor(QString(), 1);
}

void FavoriteViewController::requestGapFill(OAuthServiceClient &engine, int page)
{
    engine.getFavoriteUpdatesFor(QString(), page);
}

void FavoriteViewController::requestLoadMore(OAuthServiceClient &engine, qint64)
{
    // Favorites page by number, not by id.
    setCurrentPage(currentPage() + 1);
    engine.getFavoriteUpdatesFor(QString(), currentPage());
}
