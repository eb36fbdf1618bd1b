#pragma once

#include "OAuthSignInDelegate.h"
#include "ServiceClient.h"
#include "ServiceClientDelegate.h"
#include "TimelineCache.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QTimer;
class TimelineFeed;

// What one kind of list asks of the service and how its pages join: the
// member side of a TimelineFeed. The timeline screens implement it.
class TimelineFeedSource
{
public:
    // The since id, the badge's count and the cache file of the lists that
    // keep them (the account's tabs); a list without them starts empty on
    // every load and replaces or joins its pages only.
    struct Counting
    {
        QString sinceIdKeyPrefix; // "homeSinceID": the key is this + the screen name
        QString cacheFileName; // "home.db"; empty: none kept
    };

    virtual ~TimelineFeedSource() = default;

    virtual std::optional<Counting> counting() const { return std::nullopt; }
    // The client of a First load, parented to the feed; by default a client
    // signed with the account's cached token.
    virtual ServiceClient *makeClient(TimelineFeed &feed);
    // The requests of First load, Refresh, Gap fill (the page to ask; the
    // request's identifier, so its reply can end the gap) and Load more
    // (the maximum id: the last entry's id - 1).
    virtual void requestFirstLoad(ServiceClient &client) = 0;
    virtual void requestRefresh(ServiceClient &client, qint64 sinceId) = 0;
    virtual QString requestGapFill(ServiceClient &client, int page);
    virtual void requestLoadMore(ServiceClient &client, qint64 maxId) = 0;
    // Where a merged page went: on top of the list or below it, the list's
    // entries following as they were, or anywhere else.
    enum class PageJoin { Anywhere, Top, Bottom };
    // A page joined to the list; by default merged by id, newest first. Says
    // where the page went when it knows (a list of tens of thousands is then
    // not compared entry by entry to find out).
    virtual QVariantList mergePage(const QVariantList &list, const QVariantList &page, PageJoin &join) const;
    // Whether the list is ordered by id, newest first.
    virtual bool orderedById() const { return true; }
    // Whether a merged page whose first entry is the since id is dropped.
    virtual bool dropsPageAtSinceId() const { return true; }
    // Whether an entry newer than the since id counts on the badge.
    virtual bool countsAsNew(const QVariantMap &) const { return true; }
    // Whether a Refresh starts the list afresh (its first page replaces the
    // list) instead of merging; automatic: the shell's timer asked.
    virtual bool refreshReplacesList(bool automatic) const
    {
        Q_UNUSED(automatic);
        return false;
    }
    // Whether Cache save writes the file now.
    virtual bool savesCache() const { return true; }
    // Reload period of a table placed after the count passed the limit.
    virtual int overflowReloadPeriodMs() const;
    // Whether there is an older page to ask for.
    virtual bool canLoadMore() const { return true; }
    // After this many failures in a row the feed stops and reports them
    // (failureStopped) instead of trying again; 0: it always tries again,
    // waiting longer each time.
    virtual int failuresBeforeStop() const { return 0; }
};

// The entries of one timeline and their rules, without a widget: First load,
// Refresh, Load more, reply handling (merge, counting, gap fill, since-id
// advance), the cache file and the retries of failed requests. It owns the
// service client of the list and reports to its screen through signals; the
// screen keeps the rows, their heights, the labels and the badge.
class TimelineFeed : public QObject, public ServiceClientDelegate, public OAuthSignInDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    // Above this many new entries the badge reads "200+" and the gap fill
    // stops with the next page.
    static constexpr int kNewEntryLimit = 199;
    static constexpr int kReloadPeriodMs = 1000;
    static constexpr int kOverflowReloadPeriodMs = 3000;
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kDefaultRefreshMs = 5 * 60 * 1000;
    static inline const QString kOverLimitBadge = QStringLiteral("200+");

    // How the list changed: entries put in at one place (the rows there are
    // new, the others kept), or the whole list replaced.
    struct Change
    {
        enum Kind { Replaced, Inserted } kind = Replaced;
        int first = 0;
        int count = 0;
    };

    explicit TimelineFeed(TimelineFeedSource &source, QObject *parent = nullptr);
    ~TimelineFeed() override;

    // The open account, whose token the client takes up and whose screen
    // name ends the since-id key.
    QString accountName() const { return m_accountName; }
    void setAccountName(const QString &name) { m_accountName = name; }

    // The list, newest first.
    const QVariantList &entries() const { return m_entries; }
    void setEntries(const QVariantList &entries);
    // Drops a deleted status from the list and the cache file; false when
    // the list does not hold it.
    bool removeStatus(qint64 statusId);

    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded) { m_loaded = loaded; }
    bool loadingMore() const { return m_loadingMore; }
    void setLoadingMore(bool loadingMore) { m_loadingMore = loadingMore; }
    bool firstLoad() const { return m_firstLoad; }
    void setFirstLoad(bool firstLoad) { m_firstLoad = firstLoad; }
    bool loading() const { return m_loading; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }
    int theNumberOfNewTweets() const { return m_theNumberOfNewTweets; }
    QString badge() const { return m_badge; }
    // The since id the badge's count was made against: the entries newer
    // than it that count as new are the ones the badge counts.
    qint64 badgeSinceId() const { return m_badgeSinceId; }

    // The since id: its settings key, its text as stored and its value.
    QString key() const { return m_key; }
    QString sinceID() const { return m_sinceID; }
    qint64 sinceIDNumber() const { return m_sinceIDNumber; }

    ServiceClient *client() const { return m_client; }
    // Whether a request of this list is under way.
    bool busy() const;

    // Failed requests are retried after this delay, doubling up to the
    // refresh period; a success sets it back.
    int retryDelayMs() const { return m_retryDelayMs; }
    bool retryPending() const;
    // True once the service refused the account's token, until the next
    // First load or success: nothing is retried and automatic refreshes
    // ask nothing.
    bool signInExpired() const { return m_signInExpired; }

    // Steps. prepare(): First load with a new client, page 1; startNow
    // false leaves the request to start() (the screen waits for the first
    // frame).
    void prepare(bool startNow = true);
    void start();
    void refresh(bool automatic);
    void loadMore();
    // Another account was opened: the list, the phases and the badge start
    // over (the page counter and the count stay, as the since id does).
    void resetForAccount();
    // Cache load (true when a list was read): the first firstCount entries
    // now (0: all), the rest by loadRestOfCache(), which every reply, save
    // and list change does first. Cache save: written on a worker thread.
    bool loadCache(qsizetype firstCount = 0);
    void loadRestOfCache();
    bool cachePartlyRead() const { return m_cacheReader != nullptr; }
    void saveCache();
    QString cacheFilePath() const;
    // Clears the badge (the count stays).
    void clearBadge();

    // Reply handling, with the records of one page and the identifier of
    // the request they answer.
    void handleReply(const QVariantList &page, const QString &identifier);

    // An entry's "id" compared as a signed 64-bit number (0 when missing).
    static qint64 entryId(const QVariant &entry);
    // Pages merged by id: newest first, each id once (the newer copy wins).
    // The list is newest first, as every list merged here is.
    static QVariantList mergeById(
        const QVariantList &list, const QVariantList &page, TimelineFeedSource::PageJoin *join = nullptr);
    // The same by sorting both together: the way of a page that lands
    // among the list's entries (gap fill), and the floor of the merge
    // benchmark.
    static QVariantList mergeBySorting(const QVariantList &list, const QVariantList &page);
    // The page's entries not held yet, appended in the page's order (lists
    // that are not ordered by id: favorites, search results, people).
    static QVariantList appendNew(
        const QVariantList &list, const QVariantList &page, TimelineFeedSource::PageJoin *join = nullptr);
    // The period of the shell's timer ("autoref", in minutes).
    static int refreshPeriodMs();

    // Service client callbacks: every kind of records is a page.
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void requestSucceeded(const QString &identifier) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;
    void directMessagesReceived(const QVariantList &records, const QString &identifier) override;
    void userInfoReceived(const QVariantList &records, const QString &identifier) override;
    void searchResultsReceived(const QVariantList &records, const QString &identifier) override;

    // Token cache, keyed by the open account whatever name is asked.
    QString cachedTwitterOAuthDataForUsername(const QString &username) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;

signals:
    void entriesChanged(TimelineFeed::Change change);
    void badgeChanged(const QString &badge);
    // The list is to be shown; a period above 0 also asks for the reload
    // timer with that period (once).
    void placeTable(int reloadPeriodMs);
    // The rows are to be laid out again now.
    void reloadNeeded();
    // The End of a reply: scrollAway asks to hide the reload row (not after
    // a merge).
    void replyEnded(bool scrollAway);
    // A first reply without entries.
    void noEntries();
    // The network activity indicator for this list.
    void activityChanged(bool shown);
    // A request failed and is tried again after retryMs (0: not retried).
    void failureNoted(const QString &note);
    void failureCleared();
    // The service refused the account's token.
    void signInRefused();
    // Failures in a row reached the source's limit; nothing is retried.
    void failureStopped(const ServiceError &error);

private:
    void firstLoadReply(const QVariantList &page);
    void mergeReply(const QVariantList &page);
    void replaceEntries(
        const QVariantList &entries, TimelineFeedSource::PageJoin join = TimelineFeedSource::PageJoin::Anywhere);
    void setEntriesReporting(
        const QVariantList &entries, TimelineFeedSource::PageJoin join = TimelineFeedSource::PageJoin::Anywhere);
    void counting();
    void sinceIdAdvance();
    bool gapOpen() const;
    void gapFill();
    bool pageEndsGap(const QVariantList &page) const;
    void overLimit();
    void end();
    void scheduleRetry(const ServiceError &error);
    void stopForRefusedToken();
    QString storedSinceId() const;
    bool counts() const { return m_source.counting().has_value(); }

    TimelineFeedSource &m_source;
    QString m_accountName;
    QPointer<ServiceClient> m_client;
    QVariantList m_entries;
    // The cached list's entries not read yet (after the first screen).
    std::unique_ptr<TimelineCache::Reader> m_cacheReader;
    bool m_loaded = false;
    bool m_loadingMore = false;
    bool m_firstLoad = false;
    bool m_loading = false;
    int m_currentPage = 0;
    int m_theNumberOfNewTweets = 0;
    QString m_badge;
    qint64 m_badgeSinceId = 0;
    QString m_key;
    QString m_sinceID;
    qint64 m_sinceIDNumber = 0;
    // The since id a load counts against, fixed from its start: a load of
    // several requests (received and sent messages) advances the since id
    // with its first reply, and its other replies must not count against
    // that.
    qint64 m_countFromId = 0;
    // The gap-fill request under way (one at a time), and whether the page
    // being handled ended the gap.
    QSet<QString> m_gapRequests;
    bool m_gapExhausted = false;
    bool m_signInExpired = false;
    QTimer *m_retryTimer = nullptr;
    int m_retryDelayMs = kFirstRetryMs;
    int m_failuresInARow = 0;
};

Q_DECLARE_METATYPE(TimelineFeed::Change)
