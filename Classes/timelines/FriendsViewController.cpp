/*
 * Lists a user's friends or followers, depending on listsFollowers, one cursor page at a time.
 * prepare reads the user from the "friends" setting and resets the cursor to the first page. Each
 * page passes through mergePage, which takes the listing record's cursor for the next load-more
 * request and appends only people not already listed. canLoadMore stops once that cursor is 0.
 */
#include "FriendsViewController.h"

#include "AlertView.h"
#include "MentionCell.h"
#include "RecordValue.h"
#include "ServiceClient.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "TimelineRowHeight.h"

namespace {

// The first page of a listing.
constexpr qint64 kFirstCursor = -1;

// Empty when the person has no status or the status has no text.
QString latestText(const QVariantMap &user)
{
    return RecordValue::text(user.value(QStringLiteral("status")).toMap().value(QStringLiteral("text")));
}

} // namespace

FriendsViewController::FriendsViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void FriendsViewController::viewDidLoad()
{
    TimelineViewController::viewDidLoad();
    // The listing starts as soon as the view loads, without waiting for a tab choice.
    prepare();
}

void FriendsViewController::prepare()
{
    m_idName = SettingsStore::standard().stringForKey(QStringLiteral("friends"));
    // -1 asks for the first page, so a new prepare starts the listing over.
    m_nextCursor = kFirstCursor;
    feed().setAccountName(SettingsStore::standard().stringForKey(QStringLiteral("id")));
    feed().setLoadingMore(false);
    feed().prepare();
    showLoadingCover();
}

void FriendsViewController::requestFirstLoad(ServiceClient &client)
{
    client.getRelationsPage(listsFollowers(), m_idName, kFirstCursor);
}

void FriendsViewController::requestRefresh(ServiceClient &client, qint64)
{
    // Read again so that a refresh follows a user changed in the settings since prepare.
    m_idName = SettingsStore::standard().stringForKey(QStringLiteral("friends"));
    client.getRelationsPage(listsFollowers(), m_idName, kFirstCursor);
}

void FriendsViewController::requestLoadMore(ServiceClient &client, qint64)
{
    // Uses the cursor that mergePage took from the last page received.
    client.getRelationsPage(listsFollowers(), m_idName, m_nextCursor);
}

QVariantList FriendsViewController::mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const
{
    // The listing's own record carries the next cursor; the others are
    // people, each shown once whatever the pages overlap.
    QVariantList people;
    for (const QVariant &record : page) {
        const QVariantMap map = record.toMap();
        // A record counts as the cursor record when it has next_cursor and no screen_name; for
        // example next_cursor 0 marks the last page and turns load-more off.
        if (map.contains(QStringLiteral("next_cursor")) && !map.contains(QStringLiteral("screen_name")))
            m_nextCursor = RecordValue::int64(map.value(QStringLiteral("next_cursor")));
        else
            people.append(record);
    }
    return TimelineFeed::appendNew(list, people, &join);
}

// Reached only after failuresBeforeStop, which is 2, failures in a row.
void FriendsViewController::failureStopped(const ServiceError &)
{
    // One failure was tried again at once; the second in a row is said.
    AlertView::showMessage(tr("Secure Connection Request Failed"), tr("Twitter Server made no response."));
}

TimelineViewController::RowContent FriendsViewController::rowContent(const QVariantMap &entry) const
{
    // A row is a person: the display name over the latest tweet.
    RowContent content;
    const QVariantMap status = entry.value(QStringLiteral("status")).toMap();
    content.text = status.value(QStringLiteral("text"));
    content.createdAt = status.value(QStringLiteral("created_at"));
    content.name = RecordValue::text(entry.value(QStringLiteral("name")));
    content.measuredName = content.name;
    content.screenName = RecordValue::text(entry.value(QStringLiteral("screen_name")));
    content.pictureKey = content.screenName;
    content.pictureUrl = RecordValue::text(entry.value(QStringLiteral("profile_image_url")));
    return content;
}

bool FriendsViewController::opensEntry(const QVariantMap &entry) const
{
    // A person without a latest tweet has nothing to open.
    return !latestText(entry).isEmpty();
}

int FriendsViewController::missingTextHeight() const
{
    return TimelineRowHeight::kMissingTextNoName;
}

QString FriendsViewController::rowReuseIdentifier() const
{
    return MentionCell::identifier();
}

TimelineCell *FriendsViewController::makeRowCell(TableView *tableView) const
{
    return new MentionCell(tableView);
}
