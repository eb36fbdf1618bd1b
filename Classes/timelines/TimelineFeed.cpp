#include "TimelineFeed.h"

#include "AppConfig.h"
#include "AppPaths.h"
#include "CredentialStore.h"
#include "LoggingCategories.h"
#include "OAuthServiceClient.h"
#include "RecordValue.h"
#include "SettingsStore.h"
#include "TimelineCache.h"

#include <QTimer>

#include <algorithm>

// ---- source defaults ------------------------------------------------------

ServiceClient *TimelineFeedSource::makeClient(TimelineFeed &feed)
{
    auto *client = new OAuthServiceClient(&feed, &feed);
    client->setSignInDelegate(&feed);
    client->setConsumerKey(AppConfig::current().consumerKey);
    client->setConsumerSecret(AppConfig::current().consumerSecret);
    // Takes up the account's cached token; no sign-in is shown from here.
    client->isAuthorized();
    return client;
}

QString TimelineFeedSource::requestGapFill(ServiceClient &, int)
{
    return QString();
}

QVariantList TimelineFeedSource::mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const
{
    return TimelineFeed::mergeById(list, page, &join);
}

int TimelineFeedSource::overflowReloadPeriodMs() const
{
    return TimelineFeed::kReloadPeriodMs;
}

// ---- the feed -------------------------------------------------------------

TimelineFeed::TimelineFeed(TimelineFeedSource &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_retryTimer(new QTimer(this))
{
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { prepare(); });
}

TimelineFeed::~TimelineFeed()
{
    // The client reports to this feed; nothing may arrive once it is gone.
    if (m_client)
        m_client->closeAllConnections();
}

void TimelineFeed::setEntries(const QVariantList &entries)
{
    replaceEntries(entries);
}

bool TimelineFeed::removeStatus(qint64 statusId)
{
    // The whole list, never the first screen of it alone.
    loadRestOfCache();
    QVariantList kept;
    kept.reserve(m_entries.size());
    for (const QVariant &entry : std::as_const(m_entries)) {
        // Statuses only: a message or a user of another list may carry the same number.
        if (!(entry.toMap().contains(QStringLiteral("user")) && entryId(entry) == statusId))
            kept.append(entry);
    }
    if (kept.size() == m_entries.size())
        return false;
    replaceEntries(kept);
    saveCache();
    return true;
}

namespace {

// Whether two entries are the same record: the same shared map (the common
// case, a list and its merged copy), else the same id. This runs over every
// entry of the list with every reply: the type is read without a call.
bool sameEntry(const QVariant &a, const QVariant &b)
{
    static const QtPrivate::QMetaTypeInterface *const mapType = QMetaType::fromType<QVariantMap>().iface();
    if (a.data_ptr().typeInterface() == mapType && b.data_ptr().typeInterface() == mapType
        && static_cast<const QVariantMap *>(a.constData())
               ->isSharedWith(*static_cast<const QVariantMap *>(b.constData())))
        return true;
    return TimelineFeed::entryId(a) == TimelineFeed::entryId(b);
}

} // namespace

void TimelineFeed::replaceEntries(const QVariantList &entries, TimelineFeedSource::PageJoin join)
{
    // A reply of the network replaces whatever part of the cached list is
    // still to be read.
    m_cacheReader.reset();
    setEntriesReporting(entries, join);
}

void TimelineFeed::setEntriesReporting(const QVariantList &entries, TimelineFeedSource::PageJoin join)
{
    // Tell the screen what kind of change it is, so it can insert rows
    // instead of laying the whole list out again.
    Change change;
    const qsizetype added = entries.size() - m_entries.size();
    // Where the join did not say, the old list is looked for at either end.
    const auto follows = [&](qsizetype from) {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (!sameEntry(entries.at(from + i), m_entries.at(i)))
                return false;
        }
        return true;
    };
    if (!m_entries.isEmpty() && added > 0) {
        using Join = TimelineFeedSource::PageJoin;
        if (join == Join::Top || (join == Join::Anywhere && follows(added)))
            change = {Change::Inserted, 0, int(added)};
        else if (join == Join::Bottom || (join == Join::Anywhere && follows(0)))
            change = {Change::Inserted, int(m_entries.size()), int(added)};
    }
    m_entries = entries;
    emit entriesChanged(change);
}

bool TimelineFeed::busy() const
{
    return m_client && m_client->numberOfConnections() > 0;
}

bool TimelineFeed::retryPending() const
{
    return m_retryTimer->isActive();
}

QString TimelineFeed::cacheFilePath() const
{
    const std::optional<TimelineFeedSource::Counting> policy = m_source.counting();
    if (!policy || policy->cacheFileName.isEmpty())
        return QString();
    return AppPaths::documentPath(policy->cacheFileName);
}

// ---- steps ------------------------------------------------------------------

void TimelineFeed::prepare(bool startNow)
{
    m_retryTimer->stop();
    const std::optional<TimelineFeedSource::Counting> policy = m_source.counting();
    m_key = policy ? policy->sinceIdKeyPrefix + m_accountName : QString();
    m_gapRequests.clear();
    m_signInExpired = false;
    if (m_client) {
        m_client->closeAllConnections();
        m_client->deleteLater();
        m_client.clear();
    }
    m_sinceID = storedSinceId();
    m_countFromId = RecordValue::int64(m_sinceID);
    m_theNumberOfNewTweets = 0;
    // Gap fill counts pages from here, for each load afresh.
    m_currentPage = 1;
    // A list that keeps nothing starts afresh with every load.
    if (!counts())
        m_firstLoad = false;
    m_loaded = true;
    m_loading = true;
    if (startNow)
        start();
}

void TimelineFeed::start()
{
    if (m_client)
        return;
    m_client = m_source.makeClient(*this);
    if (m_client)
        m_source.requestFirstLoad(*m_client);
}

void TimelineFeed::refresh(bool automatic)
{
    // Until the account is signed in again, only the user asks again.
    if (!m_client || (automatic && m_signInExpired))
        return;
    m_sinceID = storedSinceId();
    m_sinceIDNumber = RecordValue::int64(m_sinceID);
    m_countFromId = m_sinceIDNumber;
    m_theNumberOfNewTweets = 0;
    m_currentPage = 1;
    if (m_source.refreshReplacesList(automatic)) {
        // The first page to arrive replaces the list, later ones join it.
        m_firstLoad = false;
        m_loadingMore = false;
        m_source.requestRefresh(*m_client, 0);
    } else {
        m_loadingMore = true;
        m_source.requestRefresh(*m_client, m_sinceIDNumber);
    }
    emit activityChanged(true);
}

void TimelineFeed::loadMore()
{
    // Nothing to page back from before the first entries arrive.
    if (!m_client || m_entries.isEmpty() || !m_source.canLoadMore())
        return;
    emit activityChanged(true);
    m_loadingMore = true;
    m_source.requestLoadMore(*m_client, entryId(m_entries.last()) - 1);
}

void TimelineFeed::resetForAccount()
{
    m_retryTimer->stop();
    replaceEntries({});
    m_loaded = false;
    m_loadingMore = false;
    m_firstLoad = false;
    clearBadge();
}

void TimelineFeed::clearBadge()
{
    if (m_badge.isEmpty())
        return;
    m_badge.clear();
    emit badgeChanged(m_badge);
}

void TimelineFeed::handleReply(const QVariantList &page, const QString &identifier)
{
    // A reply joins the whole list, never the first screen of it alone.
    loadRestOfCache();
    m_gapExhausted = m_gapRequests.remove(identifier) && pageEndsGap(page);
    if (m_loadingMore)
        mergeReply(page);
    else
        firstLoadReply(page);
}

void TimelineFeed::firstLoadReply(const QVariantList &page)
{
    // The first reply drops the cached list shown so far; later pages of
    // the same load join it.
    TimelineFeedSource::PageJoin join = TimelineFeedSource::PageJoin::Anywhere;
    // Only a page joined to the list held says where it went in that list.
    const QVariantList merged = m_source.mergePage(m_firstLoad ? m_entries : QVariantList(), page, join);
    replaceEntries(merged, m_firstLoad ? join : TimelineFeedSource::PageJoin::Anywhere);
    m_firstLoad = true;
    if (m_entries.isEmpty()) {
        emit noEntries();
        end();
        return;
    }
    if (counts()) {
        m_sinceIDNumber = RecordValue::int64(storedSinceId());
        // The very first load of an account counts nothing.
        if (m_sinceIDNumber == 0) {
            sinceIdAdvance();
            m_countFromId = m_sinceIDNumber;
        }
        counting();
        if (m_theNumberOfNewTweets > 0 && gapOpen()) {
            gapFill();
            if (m_theNumberOfNewTweets > kNewEntryLimit) {
                overLimit();
                emit reloadNeeded();
                emit placeTable(m_source.overflowReloadPeriodMs());
            }
            end();
            return;
        }
        if (m_theNumberOfNewTweets > 0)
            sinceIdAdvance();
    }
    emit reloadNeeded();
    emit placeTable(kReloadPeriodMs);
    end();
}

void TimelineFeed::mergeReply(const QVariantList &page)
{
    if (page.isEmpty()) {
        m_sinceIDNumber = RecordValue::int64(storedSinceId());
    } else {
        if (counts() && m_source.dropsPageAtSinceId() && entryId(page.first()) == m_sinceIDNumber) {
            // Nothing newer than what is held: dropped, and the request is over.
            m_loading = false;
            emit activityChanged(false);
            return;
        }
        TimelineFeedSource::PageJoin join = TimelineFeedSource::PageJoin::Anywhere;
        const QVariantList merged = m_source.mergePage(m_entries, page, join);
        replaceEntries(merged, join);
    }
    if (!counts()) {
        emit reloadNeeded();
        end();
        return;
    }
    counting();
    if (m_theNumberOfNewTweets <= 0) {
        emit reloadNeeded();
        end();
        return;
    }
    // A full page whose oldest entry is still new leaves entries between it
    // and the held ones: that is a gap too, though the list's last entry is
    // older than the since id.
    const bool pageStopsShort = page.size() >= kPageSize && entryId(page.last()) > m_sinceIDNumber;
    if (gapOpen() || (pageStopsShort && !m_gapExhausted)) {
        gapFill();
        m_loadingMore = true;
        if (m_theNumberOfNewTweets > kNewEntryLimit)
            overLimit();
        emit reloadNeeded();
        end();
        return;
    }
    sinceIdAdvance();
    emit reloadNeeded();
    end();
}

void TimelineFeed::overLimit()
{
    m_badge = kOverLimitBadge;
    emit badgeChanged(m_badge);
    sinceIdAdvance();
    // Past the limit the load counts no further: the pages still to come
    // count against the advanced since id and leave "200+" alone.
    m_countFromId = m_sinceIDNumber;
}

void TimelineFeed::counting()
{
    // The entries of the list newer than the since id, counted once per
    // reply: the count is the number of new rows, whatever pages brought them.
    int count = 0;
    const bool ordered = m_source.orderedById();
    for (const QVariant &entry : std::as_const(m_entries)) {
        const qint64 id = entryId(entry);
        // Newest first: the rest of the list is older still.
        if (ordered && id <= m_countFromId)
            break;
        if (id > m_countFromId && m_source.countsAsNew(entry.toMap()))
            ++count;
    }
    m_theNumberOfNewTweets = count;
    if (count > 0) {
        m_badgeSinceId = m_countFromId;
        m_badge = QString::number(count);
        emit badgeChanged(m_badge);
    }
}

void TimelineFeed::sinceIdAdvance()
{
    if (m_entries.isEmpty() || !counts())
        return;
    m_sinceID = RecordValue::text(m_entries.first().toMap().value(QStringLiteral("id")));
    m_sinceIDNumber = RecordValue::int64(m_sinceID);
    SettingsStore &settings = SettingsStore::standard();
    settings.setObject(m_sinceID, m_key);
    settings.synchronize();
}

bool TimelineFeed::gapOpen() const
{
    if (m_gapExhausted)
        return false;
    // The oldest entry that could be new decides (messages: the oldest
    // received one; sent messages are not asked for by a gap fill).
    const auto oldest = std::find_if(m_entries.crbegin(), m_entries.crend(),
        [this](const QVariant &entry) { return m_source.countsAsNew(entry.toMap()); });
    return oldest != m_entries.crend() && entryId(*oldest) > RecordValue::int64(m_sinceID);
}

bool TimelineFeed::pageEndsGap(const QVariantList &page) const
{
    if (page.size() < kPageSize)
        return true;
    const qint64 since = RecordValue::int64(m_sinceID);
    return std::any_of(page.begin(), page.end(), [&](const QVariant &entry) {
        const qint64 id = entryId(entry);
        return m_source.orderedById() ? id <= since : id == since;
    });
}

void TimelineFeed::gapFill()
{
    // One page at a time: a second reply of the same load finds the gap
    // being filled already.
    if (!m_client || !m_gapRequests.isEmpty())
        return;
    ++m_currentPage;
    const QString identifier = m_source.requestGapFill(*m_client, m_currentPage);
    if (!identifier.isEmpty())
        m_gapRequests.insert(identifier);
}

void TimelineFeed::end()
{
    m_loading = false;
    emit activityChanged(false);
    emit replyEnded(!m_loadingMore);
    saveCache();
}

QString TimelineFeed::storedSinceId() const
{
    return m_key.isEmpty() ? QString() : SettingsStore::standard().stringForKey(m_key);
}

// ---- the cache file -------------------------------------------------------

bool TimelineFeed::loadCache(qsizetype firstCount)
{
    m_firstLoad = false;
    m_cacheReader.reset();
    const QString path = cacheFilePath();
    if (path.isEmpty())
        return false;
    std::unique_ptr<TimelineCache::Reader> reader = TimelineCache(path).open();
    if (!reader)
        return false;
    const std::optional<QVariantList> first = reader->read(firstCount > 0 ? firstCount : reader->remaining());
    if (!first)
        return false;
    replaceEntries(*first);
    if (reader->remaining() > 0)
        m_cacheReader = std::move(reader);
    return true;
}

void TimelineFeed::loadRestOfCache()
{
    if (!m_cacheReader)
        return;
    const std::unique_ptr<TimelineCache::Reader> reader = std::move(m_cacheReader);
    const std::optional<QVariantList> rest = reader->readRest();
    if (!rest) {
        // A file that cannot be read whole reads as nothing.
        qCWarning(lcTimelines) << "The cached list could not be read whole:" << cacheFilePath();
        setEntriesReporting({});
        return;
    }
    setEntriesReporting(m_entries + *rest);
}

void TimelineFeed::saveCache()
{
    const QString path = cacheFilePath();
    if (path.isEmpty() || !m_source.savesCache())
        return;
    // Never a part of the list in place of the whole.
    loadRestOfCache();
    // Written on a worker: the list is shared, not copied, and a newer one
    // given before it is written takes its place.
    TimelineCache(path).saveInBackground(m_entries);
}

// ---- service callbacks ------------------------------------------------------

void TimelineFeed::requestFailed(const QString &, const ServiceError &error)
{
    // Asking again does not make a refused token good.
    if (error.domain == QLatin1String("HTTP") && error.code == 401) {
        stopForRefusedToken();
        return;
    }
    const int limit = m_source.failuresBeforeStop();
    if (limit > 0 && ++m_failuresInARow >= limit) {
        m_failuresInARow = 0;
        m_retryTimer->stop();
        m_loading = false;
        emit activityChanged(false);
        emit failureStopped(error);
        return;
    }
    scheduleRetry(error);
}

void TimelineFeed::requestSucceeded(const QString &)
{
    m_retryDelayMs = kFirstRetryMs;
    m_failuresInARow = 0;
    m_signInExpired = false;
    emit failureCleared();
}

void TimelineFeed::statusesReceived(const QVariantList &records, const QString &identifier)
{
    handleReply(records, identifier);
}

void TimelineFeed::directMessagesReceived(const QVariantList &records, const QString &identifier)
{
    handleReply(records, identifier);
}

void TimelineFeed::userInfoReceived(const QVariantList &records, const QString &identifier)
{
    handleReply(records, identifier);
}

void TimelineFeed::searchResultsReceived(const QVariantList &records, const QString &identifier)
{
    handleReply(records, identifier);
}

QString TimelineFeed::cachedTwitterOAuthDataForUsername(const QString &)
{
    return m_accountName.isEmpty() ? QString() : CredentialStore::shared().tokenData(m_accountName);
}

void TimelineFeed::storeCachedTwitterOAuthData(const QString &data, const QString &)
{
    if (!m_accountName.isEmpty())
        CredentialStore::shared().setTokenData(m_accountName, data);
}

// ---- failures -------------------------------------------------------------

int TimelineFeed::refreshPeriodMs()
{
    // "autoref" in minutes, as the shell reads it; 0, negative or not a
    // number keeps the default.
    bool ok = false;
    const double ms = SettingsStore::standard().stringForKey(QStringLiteral("autoref")).toDouble(&ok) * 60 * 1000;
    if (!ok || !(ms > 0))
        return kDefaultRefreshMs;
    return int(std::clamp(ms, double(kFirstRetryMs), 24.0 * 60 * 60 * 1000));
}

void TimelineFeed::scheduleRetry(const ServiceError &error)
{
    m_loading = false;
    emit activityChanged(false);
    // One retry at a time: a load that fails twice over waits once.
    if (m_retryTimer->isActive())
        return;
    const int delay = m_retryDelayMs;
    m_retryTimer->start(delay);
    m_retryDelayMs = std::min(delay * 2, std::max(int(kFirstRetryMs), refreshPeriodMs()));
    emit failureNoted(tr("The service did not answer (%1). Trying again in %2 s.")
                          .arg(error.description())
                          .arg((delay + 999) / 1000));
}

void TimelineFeed::stopForRefusedToken()
{
    m_retryTimer->stop();
    m_loading = false;
    emit activityChanged(false);
    // The entries held (and their cache file) stay as they are.
    emit failureNoted(tr("The service no longer accepts this account's sign-in. "
                         "Sign in again to load new entries."));
    if (m_signInExpired)
        return;
    m_signInExpired = true;
    qCInfo(lcTimelines) << "The service refused the account's token; not retrying";
    emit signInRefused();
}

// ---- helpers --------------------------------------------------------------

qint64 TimelineFeed::entryId(const QVariant &entry)
{
    return RecordValue::int64(entry.toMap().value(QStringLiteral("id")));
}

QVariantList TimelineFeed::appendNew(
    const QVariantList &list, const QVariantList &page, TimelineFeedSource::PageJoin *join)
{
    if (join)
        *join = TimelineFeedSource::PageJoin::Bottom;
    QSet<qint64> held;
    held.reserve(list.size() + page.size());
    for (const QVariant &entry : list)
        held.insert(entryId(entry));
    QVariantList merged = list;
    for (const QVariant &entry : page) {
        if (!held.contains(entryId(entry))) {
            held.insert(entryId(entry));
            merged.append(entry);
        }
    }
    return merged;
}

QVariantList TimelineFeed::mergeById(
    const QVariantList &list, const QVariantList &page, TimelineFeedSource::PageJoin *join)
{
    const auto joined = [join](TimelineFeedSource::PageJoin where) {
        if (join)
            *join = where;
    };
    // The usual page: newest first, every entry newer than the whole list
    // (a refresh), or older than all of it (load more). It goes in at one
    // end without looking at the list's other entries, which are newest
    // first already (every list merged here is).
    if (!page.isEmpty()) {
        bool descending = true;
        qint64 previous = entryId(page.first());
        for (qsizetype i = 1; i < page.size() && descending; ++i) {
            const qint64 id = entryId(page.at(i));
            descending = id < previous;
            previous = id;
        }
        if (descending && (list.isEmpty() || entryId(page.last()) > entryId(list.first()))) {
            joined(TimelineFeedSource::PageJoin::Top);
            return page + list;
        }
        if (descending && entryId(page.first()) < entryId(list.last())) {
            joined(TimelineFeedSource::PageJoin::Bottom);
            return list + page;
        }
    }
    joined(TimelineFeedSource::PageJoin::Anywhere);
    return mergeBySorting(list, page);
}

QVariantList TimelineFeed::mergeBySorting(const QVariantList &list, const QVariantList &page)
{
    // Pages come newest first, but a gap-fill page may belong anywhere in the
    // list: sort both by id (descending, stable) and join them, the page's
    // copy of an id winning.
    struct Item
    {
        qint64 id;
        int source; // 0: page, 1: list
        const QVariant *value;
    };
    std::vector<Item> items;
    items.reserve(size_t(list.size() + page.size()));
    for (const QVariant &entry : page)
        items.push_back({entryId(entry), 0, &entry});
    for (const QVariant &entry : list)
        items.push_back({entryId(entry), 1, &entry});
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        if (a.id != b.id)
            return a.id > b.id;
        return a.source < b.source;
    });
    QVariantList merged;
    merged.reserve(qsizetype(items.size()));
    bool first = true;
    qint64 last = 0;
    for (const Item &item : items) {
        if (!first && item.id == last)
            continue;
        merged.append(*item.value);
        last = item.id;
        first = false;
    }
    return merged;
}
