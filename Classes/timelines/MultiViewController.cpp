/*
 * Shows one user's tweets or favorites, chosen by prepare(mode), with m_currentPage counting
 * pages. Tweets page by id: a refresh asks for what is newer than the first held entry, and load
 * more asks below maxId. Favorites ask by page number and start again at page 1 on refresh. Tweet
 * pages merge by id; favorite pages are appended.
 */
#include "MultiViewController.h"

#include "ServiceClient.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "UserCell.h"

MultiViewController::MultiViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void MultiViewController::prepare(int mode)
{
    // Any mode other than Favorites falls back to Tweets; for example, 5 gives Tweets.
    m_currentPurpose = mode == Favorites ? Favorites : Tweets;
    m_currentPage = 1;
    // Signed with the token of the account open now.
    feed().setAccountName(SettingsStore::standard().stringForKey(QStringLiteral("id")));
    feed().setLoadingMore(false);
    feed().prepare();
    showLoadingCover();
    showActivity();
}

void MultiViewController::requestFirstLoad(ServiceClient &client)
{
    if (m_currentPurpose == Favorites)
        client.getFavoriteUpdatesFor(m_username, m_currentPage);
    else
        client.getUserTimelineFor(m_username, 0, m_currentPage, kPageSize);
}

void MultiViewController::requestRefresh(ServiceClient &client, qint64)
{
    if (m_currentPurpose == Favorites) {
        client.getFavoriteUpdatesFor(m_username, 1);
        return;
    }
    // What is newer than the first entry shown.
    const QVariantList &entries = feed().entries();
    // An empty list asks from since id 0.
    client.getUserTimelineFor(m_username, entries.isEmpty() ? 0 : entryId(entries.first()), 0, kPageSize);
}

void MultiViewController::requestLoadMore(ServiceClient &client, qint64 maxId)
{
    // The counter rises in both modes, but only favorites send it; prepare() resets it to 1.
    ++m_currentPage;
    if (m_currentPurpose == Favorites)
        client.getFavoriteUpdatesFor(m_username, m_currentPage);
    else
        client.getUserTimelineFor(m_username, 0, maxId, 0, kPageSize);
}

QVariantList MultiViewController::mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const
{
    // Tweets by id (newer on top, older below, none twice); favorites in the
    // order they were marked.
    return m_currentPurpose == Tweets ? TimelineFeed::mergeById(list, page, &join)
                                      : TimelineFeed::appendNew(list, page, &join);
}

QString MultiViewController::rowReuseIdentifier() const
{
    return UserCell::identifier();
}

TimelineCell *MultiViewController::makeRowCell(TableView *tableView) const
{
    return new UserCell(tableView);
}
