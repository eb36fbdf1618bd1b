/*
 * Search screen: a line edit above the list takes the query, and each new query resets the page
 * count and reloads the feed. The requests read the stored query and page, so search() must set
 * both before the feed loads. Results go into SearchCell2 rows; author, picture and text come from
 * the result's own fields.
 */
#include "SearchViewController.h"

#include "RecordValue.h"
#include "SearchCell2.h"
#include "ServiceClient.h"
#include "TableView.h"

#include <QBoxLayout>
#include <QLineEdit>

SearchViewController::SearchViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void SearchViewController::loadView()
{
    TimelineViewController::loadView();
    // The bar is created only here, so searchBar() loads the view before handing it out.
    m_searchBar = new QLineEdit(this);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setPlaceholderText(tr("Search"));
    m_searchBar->setClearButtonEnabled(true);
    // Return drops the focus, hiding the keyboard, before the search starts.
    connect(m_searchBar, &QLineEdit::returnPressed, this, [this] {
        m_searchBar->clearFocus();
        search(m_searchBar->text());
    });
    // With a box layout the bar goes above the table; with any other layout it stays an unplaced
    // child.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(0, m_searchBar);
}

QLineEdit *SearchViewController::searchBar()
{
    ensureViewLoaded();
    return m_searchBar;
}

void SearchViewController::prepare()
{
    // Resets the page but starts no search; the next query comes from the bar.
    m_currentCount = 1;
    searchBar()->clear();
    m_searchBar->setFocus();
}

void SearchViewController::loadHashTag(const QString &text)
{
    searchBar()->clearFocus();
    m_searchBar->setText(text);
    search(text);
}

void SearchViewController::searchFromTrend()
{
    searchBar()->clearFocus();
    search(m_searchBar->text());
}

void SearchViewController::search(const QString &text)
{
    // Set before the feed is prepared, so the requests that follow use the new query on page 1.
    m_query = text;
    m_currentCount = 1;
    feed().setLoadingMore(false);
    feed().prepare();
    showLoadingCover();
    showActivity();
}

ServiceClient *SearchViewController::makeClient(TimelineFeed &feed)
{
    return new ServiceClient(&feed, &feed);
}

void SearchViewController::requestFirstLoad(ServiceClient &client)
{
    client.getSearchResultsForQuery(m_query, 0, 1, kResultsPerPage);
}

void SearchViewController::requestRefresh(ServiceClient &client, qint64)
{
    client.getSearchResultsForQuery(m_query, 0, 1, kResultsPerPage);
}

// The max id is ignored: pages go by number, so the first Load more after a search asks for page
// 2, the next for page 3.
void SearchViewController::requestLoadMore(ServiceClient &client, qint64)
{
    ++m_currentCount;
    client.getSearchResultsForQuery(m_query, 0, m_currentCount, kResultsPerPage);
}

// Records without a text are dropped before the page is joined to the list by id.
QVariantList SearchViewController::mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const
{
    // The reply's outer fields come as a record without a text: not a row.
    QVariantList results;
    for (const QVariant &record : page) {
        if (record.toMap().contains(QStringLiteral("text")))
            results.append(record);
    }
    return TimelineFeed::appendNew(list, results, &join);
}

TimelineViewController::RowContent SearchViewController::rowContent(const QVariantMap &entry) const
{
    // A result names its author in "from_user"; the height measures no name.
    RowContent content;
    content.text = entry.value(QStringLiteral("text"));
    content.createdAt = entry.value(QStringLiteral("created_at"));
    const QVariant author = entry.value(QStringLiteral("from_user"));
    // With a missing or null author the name, picture key and address stay empty, so no picture is
    // fetched for the row.
    if (author.isValid() && !RecordValue::isNull(author)) {
        content.name = RecordValue::text(author);
        content.pictureKey = content.name;
        content.pictureUrl = RecordValue::text(entry.value(QStringLiteral("profile_image_url")));
    }
    return content;
}

QString SearchViewController::rowReuseIdentifier() const
{
    return SearchCell2::identifier();
}

TimelineCell *SearchViewController::makeRowCell(TableView *tableView) const
{
    return new SearchCell2(tableView);
}
