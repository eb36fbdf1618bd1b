#pragma once

#include "AccountShell.h"
#include "OAuthServiceClient.h"
#include "OAuthSignInDelegate.h"
#include "ServiceClientDelegate.h"
#include "TableViewProtocols.h"
#include "ViewController.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <memory>
#include <optional>

class ProfileImageCache;
class QLabel;
class QTimer;
class TableView;
class TimelineCell;

// The timeline engine shared by the list screens: shows the cached list at
// once, fetches the newest page, fills the gap down to the since id, counts
// the new entries for the tab badge, pages older entries in on request, keeps
// the list on disk and fetches the authors' pictures in the background.
//
// The members (Home, Mentions, Messages, Favorites, ...) differ only in the
// hooks below: the since-id key, the cache file, the row class, the colours,
// the requests, where the author sits in a record and how a page is merged.
class TimelineViewController : public ViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public ServiceClientDelegate,
                               public OAuthSignInDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    // Above this many new entries the badge reads "200+" and the gap stays.
    static constexpr int kNewEntryLimit = 199;
    static constexpr int kHiddenReloadRowOffset = 50;
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kDefaultRefreshMs = 5 * 60 * 1000;

    explicit TimelineViewController(QWidget *parent = nullptr);
    ~TimelineViewController() override;

    AccountShell *twitterController() const { return m_twitterController; }
    void setTwitterController(AccountShell *shell) { m_twitterController = shell; }

    // The list shown, newest first.
    QVariantList receivedStatuses() const { return m_receivedStatuses; }
    void setReceivedStatuses(const QVariantList &statuses);

    // The list on screen; "removing it from the screen" hides it until the
    // next reply places it again.
    TableView *myView() const { return m_myView; }
    void removeMyViewFromScreen();

    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded) { m_loaded = loaded; }
    bool loadingMore() const { return m_loadingMore; }
    void setLoadingMore(bool loadingMore) { m_loadingMore = loadingMore; }
    bool firstLoad() const { return m_firstLoad; }
    void setFirstLoad(bool firstLoad) { m_firstLoad = firstLoad; }
    bool loading() const { return m_loading; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }
    int currentCount() const { return m_currentCount; }
    void setCurrentCount(int count) { m_currentCount = count; }
    int failed() const { return m_failed; }
    void setFailed(int failed) { m_failed = failed; }
    int theNumberOfNewTweets() const { return m_theNumberOfNewTweets; }

    // The since id of the open account: its settings key, its text as stored
    // and its value.
    QString key() const { return m_key; }
    QString sinceID() const { return m_sinceID; }
    qint64 sinceIDNumber() const { return m_sinceIDNumber; }

    // This screen's client, made anew by every First load.
    OAuthServiceClient *engine() const { return m_engine; }

    // The picture map, shared with the screens a row opens.
    std::shared_ptr<ProfileImageCache> profileImagesDic() const { return m_profileImagesDic; }
    void setProfileImagesDic(std::shared_ptr<ProfileImageCache> cache);

    // The entry last chosen.
    QVariantMap selectedDic() const { return m_selectedDic; }

    // The reload timer, made by the first reply that places the table.
    QTimer *reloadTimer() const { return m_timer; }
    // Failed requests are retried after this delay, doubling up to the
    // refresh period; a success sets it back.
    int retryDelayMs() const { return m_retryDelayMs; }
    bool retryPending() const;
    // The note shown in the window while requests fail.
    QLabel *failureLabel() const { return m_failureLabel; }
    // True once the service refused the account's token, until the next
    // First load: nothing is retried and the shell's timer asks nothing.
    bool signInExpired() const { return m_signInExpired; }
    QLabel *noEntriesLabel() const { return m_noTweetsAreDownloaded; }

    // Steps.
    // First load: a new client for the shell's account, page 1.
    virtual void prepare();
    // Refresh: the entries newer than the since id.
    virtual void refreshTweet();
    // Refresh from the shell's timer.
    virtual void autoRefresh();
    // Load more: the page older than the last entry.
    virtual void loadMore();
    // Cache load and Cache save.
    void loadStatus();
    void saveStatus();
    // Clears the tab badge (the count stays).
    void badgeInit();
    // The reload timer's action.
    virtual void done();
    void getReadyForTheArray() {}

    // The path of the cache file; empty when the screen keeps none.
    QString cacheFilePath() const;
    // The time text of a row: the creation time in UTC, "2010-03-01 00:00:00".
    static QString timeText(const QVariant &createdAt);
    // An entry's "id" compared as a signed 64-bit number (0 when missing).
    static qint64 entryId(const QVariant &entry);
    // Pages merged by id: newest first, each id once (the newer copy wins).
    static QVariantList mergeById(const QVariantList &list, const QVariantList &page);
    // A picture drawn into a 48 x 48 bitmap, keeping its alpha arrangement
    // (or none when it has no alpha).
    static QImage makeSmallImage(const QImage &picture);

    // Table callbacks.
    int numberOfSectionsInTableView(TableView *tableView) override;
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int estimatedHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // Service client callbacks.
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void requestSucceeded(const QString &identifier) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;
    void directMessagesReceived(const QVariantList &records, const QString &identifier) override;
    void userInfoReceived(const QVariantList &records, const QString &identifier) override;
    void searchResultsReceived(const QVariantList &records, const QString &identifier) override;

    // Token cache, keyed by the shell's account.
    QString cachedTwitterOAuthDataForUsername(const QString &username) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;

signals:
    // Row choice: the tweet page opens from here with the record, the
    // selection tag and profileImagesDic().
    void rowChosen(const QVariantMap &record, const QString &selectionTag);
    // The first time the table has been painted with entries in it.
    void firstListPainted();

protected:
    // Hooks of the members.
    // "homeSinceID", "mentionsSinceID", ...: the since-id key is this
    // followed by the account's screen name.
    virtual QString sinceIdKeyPrefix() const = 0;
    // "home.db", ...; empty: no cache file.
    virtual QString cacheFileName() const { return QString(); }
    // The tweet page's tag for a record of this list.
    virtual QString selectionTag() const = 0;
    // The entry rows.
    virtual QString rowReuseIdentifier() const = 0;
    virtual TimelineCell *makeRowCell(TableView *tableView) const = 0;
    // Text colour of the new entries; none leaves the row's own colour.
    virtual std::optional<QColor> newEntryColour() const { return std::nullopt; }
    virtual QColor normalColour() const { return QColor(Qt::white); }
    // Reload period of a timer made after the count passed the limit.
    virtual int overflowReloadPeriodMs() const { return 1000; }
    // The record key of the author ("user"; messages: "sender").
    virtual QString authorKey() const { return QStringLiteral("user"); }
    // The name a row shows for an entry.
    virtual QString rowName(const QVariantMap &entry) const;
    // Heights of the fixed rows (sections 0 and 2).
    virtual int fixedRowHeight(int section) const;
    // The requests of First load, Refresh, Gap fill (the page to ask) and
    // Load more (the maximum id).
    virtual void requestFirstLoad(OAuthServiceClient &engine) = 0;
    virtual void requestRefresh(OAuthServiceClient &engine, qint64 sinceId) = 0;
    // Returns the identifier of the request, so its reply can end the gap.
    virtual QString requestGapFill(OAuthServiceClient &engine, int page) = 0;
    virtual void requestLoadMore(OAuthServiceClient &engine, qint64 maxId) = 0;
    // Whether the list is ordered by id, newest first (favorites come in the
    // order they were marked).
    virtual bool orderedById() const { return true; }
    // A page joined to the list (merge strategy).
    virtual QVariantList mergePage(const QVariantList &list, const QVariantList &page) const;
    // The list the rows show; the held list unless a member orders it
    // differently for display.
    virtual const QVariantList &shownList() const { return m_receivedStatuses; }
    // Called whenever the held list has been replaced.
    virtual void listChanged() {}
    // Whether an entry newer than the since id counts on the badge.
    virtual bool countsAsNew(const QVariantMap &) const { return true; }
    // Whether a Refresh starts the list afresh (the first page replaces the
    // list) instead of merging; automatic says whether the shell's timer
    // asked for it.
    virtual bool refreshReplacesList(bool automatic) const
    {
        Q_UNUSED(automatic);
        return false;
    }
    // Whether Cache save writes the file now.
    virtual bool savesCache() const { return true; }
    // The End of every reply handled.
    virtual void replyEnded() {}
    // The picture a row shows for its author.
    virtual QImage rowPicture(const QImage &picture) const { return picture; }
    // Whether a merged page whose first entry is the since id is dropped (a
    // page asked by number may start with any entry).
    virtual bool dropsPageAtSinceId() const { return true; }
    // Whether the End of a reply scrolls the reload row away with animation.
    virtual bool endScrollAnimated() const { return false; }
    // Whether a chosen row is deselected again at once.
    virtual bool deselectsChosenRow() const { return true; }

    // Reply handling, with the records of one page and the request's
    // identifier.
    void handleReply(const QVariantList &page, const QString &identifier);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh(bool automatic);
    void firstLoadReply(const QVariantList &page);
    void mergeReply(const QVariantList &page);
    void counting();
    void sinceIdAdvance();
    bool gapOpen() const;
    void gapFill();
    // Whether a page that answered a gap fill shows that nothing is left
    // between it and the since id: short, empty, or down to the since id.
    bool pageEndsGap(const QVariantList &page) const;
    void placeTable(int reloadPeriodMs);
    void end();
    void pictureFetch(const QVariantMap &entry);
    void fetchAllPictures();
    qint64 storedSinceIdNumber() const;
    QString storedSinceId() const;

    // Reloads the whole table keeping the row being read where it is.
    void reloadTable();
    void scrollToHideReloadRow(bool animated = false);
    bool isAtTop() const;
    void showNoEntries();
    void showActivity();
    void hideActivity();
    void scheduleRetry(const ServiceError &error);
    void stopForExpiredSignIn();
    int refreshPeriodMs() const;
    int rowWidth() const;
    // The connection part of First load: a new client and page 1.
    void startFirstLoad();
    // The measured height (kept for the next time), or a guess when estimate
    // is set and the height has not been measured yet.
    int rowHeight(const IndexPath &indexPath, bool estimate);
    QString fontSizeSetting() const;
    bool isNewRow(int row);

    AccountShell *m_twitterController = nullptr;
    QPointer<OAuthServiceClient> m_engine;
    QVariantList m_receivedStatuses;
    TableView *m_myView = nullptr;
    bool m_loading = false;
    std::shared_ptr<ProfileImageCache> m_profileImagesDic;
    bool m_loaded = false;
    bool m_loadingMore = false;
    int m_currentCount = 0;
    int m_currentPage = 0;
    QVariantMap m_selectedDic;
    QTimer *m_timer = nullptr;
    int m_failed = 0;
    int m_theNumberOfNewTweets = 0;
    qint64 m_sinceIDNumber = 0;
    // The since id the badge's count was made against.
    qint64 m_badgeSinceId = 0;
    QString m_sinceID;
    QLabel *m_loadingInitialTweets = nullptr;
    QLabel *m_noTweetsAreDownloaded = nullptr;
    QLabel *m_failureLabel = nullptr;
    bool m_firstLoad = false;
    bool m_signInExpired = false;
    QString m_key;
    // The gap-fill requests under way (one at a time), and whether the page
    // being handled ended the gap.
    QSet<QString> m_gapRequests;
    bool m_gapExhausted = false;

    // Back-off of failed requests.
    QTimer *m_retryTimer = nullptr;
    int m_retryDelayMs = kFirstRetryMs;

    // The ids in the order the table last laid them out, to find the row
    // being read after new entries went in above it.
    QVector<qint64> m_shownIds;
    quint64 m_listGeneration = 0;
    quint64 m_shownGeneration = 0;
    // Measured heights by measuring text, for the width and font size they
    // were measured with.
    QHash<QString, int> m_heights;
    int m_heightsWidth = -1;
    int m_heightsPixelSize = 0;
    int m_laidOutWidth = -1;
    bool m_showingActivity = false;
    bool m_firstPaintReported = false;
    bool m_firstLoadWaiting = false;
};
