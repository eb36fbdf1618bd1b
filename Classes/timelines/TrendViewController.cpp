/*
 * Fills the trend list. Each first load and each refresh asks the service client for the current
 * trends, and mergePage keeps only the records that carry a name or a query. Section 0 is left to
 * the base timeline, and section 1 shows one TrendCell per kept record. Choosing a trend pushes a
 * search screen titled with the trend's name and started from its query, while choosing the
 * section 0 row reloads. A failure with HTTP code 501 shows a label once and raises no alert; any
 * other failure raises one.
 */
#include "TrendViewController.h"

#include "AlertView.h"
#include "NavigationController.h"
#include "RecordValue.h"
#include "SearchViewController.h"
#include "ServiceClient.h"
#include "TableView.h"
#include "TimelineActionCell.h"
#include "TrendCell.h"

#include <QLabel>
#include <QLineEdit>

TrendViewController::TrendViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void TrendViewController::prepare()
{
    feed().prepare();
    showLoadingCover();
}

ServiceClient *TrendViewController::makeClient(TimelineFeed &feed)
{
    return new ServiceClient(&feed, &feed);
}

void TrendViewController::requestFirstLoad(ServiceClient &client)
{
    client.getCurrentTrends();
}

// The since-id is ignored: trends are always fetched whole, and refreshReplacesList makes each
// reply replace the list.
void TrendViewController::requestRefresh(ServiceClient &client, qint64)
{
    client.getCurrentTrends();
}

// The list so far and the join are unused, so the result is the filtered page alone. For example,
// a page of three records, one holding only a time and two with names, yields the two named ones.
QVariantList TrendViewController::mergePage(const QVariantList &, const QVariantList &page, PageJoin &) const
{
    // The reply's outer record (its time and such) is not a trend.
    QVariantList trends;
    for (const QVariant &record : page) {
        const QVariantMap trend = record.toMap();
        if (trend.contains(QStringLiteral("name")) || trend.contains(QStringLiteral("query")))
            trends.append(record);
    }
    return trends;
}

void TrendViewController::failureStopped(const ServiceError &error)
{
    // A service without trends says so once; the reload row asks again.
    if (error.domain == QLatin1String("HTTP") && error.code == 501) {
        // The flag is never reset, so the label is set and shown only once; later 501 failures
        // only place the table.
        if (!m_noTrendsSaid && failureLabel()) {
            m_noTrendsSaid = true;
            failureLabel()->setText(tr("This service offers no trends."));
            failureLabel()->show();
        }
        // Returning here keeps the generic alert below from appearing for this case.
        placeTable(0);
        return;
    }
    AlertView::showMessage(tr("Request Failed"), tr("Twitter Server made no response."));
}

QString TrendViewController::rowReuseIdentifier() const
{
    return TrendCell::identifier();
}

TableViewCell *TrendViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return TimelineViewController::cellForRowAtIndexPath(tableView, indexPath);
    // A reused cell that is not a TrendCell fails the cast, and a new TrendCell is made instead.
    auto *cell = qobject_cast<TrendCell *>(tableView->dequeueReusableCellWithIdentifier(TrendCell::identifier()));
    if (!cell)
        cell = new TrendCell(tableView);
    // value() gives a default QVariant for a row past the list's end, so the cell gets an empty
    // map rather than an out-of-range read.
    cell->setMyDic(shownList().value(indexPath.row).toMap());
    return cell;
}

int TrendViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

int TrendViewController::estimatedHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

void TrendViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        showActivity();
        refreshTweet();
    } else if (indexPath.row < shownList().size()) {
        const QVariantMap trend = shownList().at(indexPath.row).toMap();
        auto *search = new SearchViewController;
        search->setTitle(RecordValue::text(trend.value(QStringLiteral("name"))));
        // A QPointer, so searchViewController() reads null once the search screen has been
        // destroyed.
        m_searchViewController = search;
        if (NavigationController *nav = navigationController())
            nav->pushViewController(search, true);
        // The bar gets the trend's query, not its name, and searchFromTrend is called only after
        // the screen has been pushed.
        search->searchBar()->setText(RecordValue::text(trend.value(QStringLiteral("query"))));
        search->searchFromTrend();
    }
    // Every selection is deselected, including the reload row.
    tableView->deselectRowAtIndexPath(indexPath, true);
}
