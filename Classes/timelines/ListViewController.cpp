#include "ListViewController.h"

#include "MentionCell.h"
#include "ProfileImageFetcher.h"
#include "RecordValue.h"
#include "ServiceClient.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "TimelineRowHeight.h"

ListViewController::ListViewController(QWidget *parent)
    : TimelineViewController(parent)
{
}

void ListViewController::viewDidLoad()
{
    TimelineViewController::viewDidLoad();
    prepare();
}

void ListViewController::prepare()
{
    m_currentCount = 1;
    feed().setAccountName(SettingsStore::standard().stringForKey(QStringLiteral("id")));
    feed().setLoadingMore(false);
    feed().prepare();
    showLoadingCover();
}

void ListViewController::requestFirstLoad(ServiceClient &client)
{
    client.showListID(RecordValue::int64(m_listName), m_idName, 0, m_currentCount, 0);
}

void ListViewController::requestRefresh(ServiceClient &client, qint64)
{
    // The page shown last again; its entries join by id, so none shows twice.
    client.showListID(RecordValue::int64(m_listName), m_idName, 0, m_currentCount, 0);
}

void ListViewController::requestLoadMore(ServiceClient &client, qint64)
{
    ++m_currentCount;
    client.showListID(RecordValue::int64(m_listName), m_idName, 0, m_currentCount, 0);
}

TimelineViewController::RowContent ListViewController::rowContent(const QVariantMap &entry) const
{
    // The rows name the author by display name, and find the picture under it.
    RowContent content = TimelineViewController::rowContent(entry);
    const QVariantMap user = entry.value(QStringLiteral("user")).toMap();
    if (!content.pictureKey.isEmpty()) {
        content.name = RecordValue::text(user.value(QStringLiteral("name")));
        content.measuredName = content.name;
        content.pictureKey = content.name;
    }
    return content;
}

void ListViewController::fetchPicture(const RowContent &content)
{
    // Kept under the display name the rows read; the tweet page looks the
    // author up by screen name, so it is kept under that too.
    TimelineViewController::fetchPicture(content);
    if (!content.screenName.isEmpty() && content.screenName != content.pictureKey) {
        RowContent byScreenName = content;
        byScreenName.pictureKey = content.screenName;
        TimelineViewController::fetchPicture(byScreenName);
    }
}

bool ListViewController::opensEntry(const QVariantMap &entry) const
{
    return entry.contains(QStringLiteral("text"));
}

int ListViewController::missingTextHeight() const
{
    return TimelineRowHeight::kMissingTextNoName;
}

QString ListViewController::rowReuseIdentifier() const
{
    return MentionCell::identifier();
}

TimelineCell *ListViewController::makeRowCell(TableView *tableView) const
{
    return new MentionCell(tableView);
}
