#pragma once

#include "AccountShell.h"
#include "TableViewProtocols.h"
#include "TimelineFeed.h"
#include "ViewController.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <memory>
#include <optional>

class LoadingView;
class ProfileImageCache;
class QLabel;
class QTimer;
class TableView;
class TimelineCell;

// A timeline screen: the rows of a TimelineFeed, their heights, the reload
// and load-more rows, the labels, the badge of its tab and the picture
// fetch. The feed holds the entries and their rules; the members (Home,
// Mentions, Messages, Favorites, the user, list, public, search, trend and
// people lists) say through the hooks of TimelineFeedSource what they ask
// and through the row hooks below how their rows look.
class TimelineViewController : public ViewController,
                               public TimelineFeedSource,
                               public TableViewDataSource,
                               public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageSize = TimelineFeed::kPageSize;
    // The scroll offset that hides the reload row above the top edge.
    static constexpr int kHiddenReloadRowOffset = 50;

    explicit TimelineViewController(QWidget *parent = nullptr);
    ~TimelineViewController() override;

    TimelineFeed &feed() { return *m_feed; }
    const TimelineFeed &feed() const { return *m_feed; }

    AccountShell *twitterController() const { return m_twitterController; }
    void setTwitterController(AccountShell *shell) { m_twitterController = shell; }

    // The list shown, newest first.
    QVariantList receivedStatuses() const { return m_feed->entries(); }
    void setReceivedStatuses(const QVariantList &statuses) { m_feed->setEntries(statuses); }
    // A deleted status leaves the list and the cache file.
    void removeEntry(qint64 statusId);

    // The list on screen; "removing it from the screen" hides it until the
    // next reply places it again.
    TableView *myView() const { return m_myView; }
    void removeMyViewFromScreen();

    bool loaded() const { return m_feed->loaded(); }
    void setLoaded(bool loaded) { m_feed->setLoaded(loaded); }
    bool loadingMore() const { return m_feed->loadingMore(); }
    void setLoadingMore(bool loadingMore) { m_feed->setLoadingMore(loadingMore); }
    bool firstLoad() const { return m_feed->firstLoad(); }
    bool loading() const { return m_feed->loading(); }
    int currentPage() const { return m_feed->currentPage(); }
    void setCurrentPage(int page) { m_feed->setCurrentPage(page); }
    int theNumberOfNewTweets() const { return m_feed->theNumberOfNewTweets(); }
    QString key() const { return m_feed->key(); }
    QString sinceID() const { return m_feed->sinceID(); }
    qint64 sinceIDNumber() const { return m_feed->sinceIDNumber(); }
    ServiceClient *engine() const { return m_feed->client(); }

    // The picture map, shared with the screens a row opens.
    std::shared_ptr<ProfileImageCache> pictureCache() const { return m_pictureCache; }
    void setPictureCache(std::shared_ptr<ProfileImageCache> cache);

    // The entry last chosen.
    QVariantMap selectedDic() const { return m_selectedDic; }

    // The reload timer, made by the first reply that places the table.
    QTimer *reloadTimer() const { return m_timer; }
    int retryDelayMs() const { return m_feed->retryDelayMs(); }
    bool retryPending() const { return m_feed->retryPending(); }
    bool signInExpired() const { return m_feed->signInExpired(); }
    // The note shown in the window while requests fail.
    QLabel *failureLabel() const { return m_failureLabel; }
    QLabel *noEntriesLabel() const { return m_noTweetsAreDownloaded; }
    // The cover over the screen until its first reply (none before).
    LoadingView *loadingCover() const { return m_loadingCover; }

    // Steps.
    // First load: a new client for the shell's account, page 1.
    virtual void prepare();
    // Refresh: the entries newer than the since id.
    virtual void refreshTweet();
    // Refresh from the shell's timer.
    virtual void autoRefresh();
    // Load more: the page older than the last entry.
    virtual void loadMore();
    // Another account was opened: the list, its phases, the table and the
    // badge start over; prepare() loads the new account.
    void resetForAccount();
    // Cache load and Cache save.
    void loadStatus();
    void saveStatus() { m_feed->saveCache(); }
    // Clears the tab badge (the count stays).
    void clearBadge() { m_feed->clearBadge(); }
    // The reload timer's action: rows that changed or came on screen are
    // filled again (fetched pictures, colours).
    virtual void reloadVisibleRows();

    QString cacheFilePath() const { return m_feed->cacheFilePath(); }
    // The time text of a row: the creation time in UTC, "2010-03-01 00:00:00".
    static QString timeText(const QVariant &createdAt);
    static qint64 entryId(const QVariant &entry) { return TimelineFeed::entryId(entry); }
    static QVariantList mergeById(const QVariantList &list, const QVariantList &page)
    {
        return TimelineFeed::mergeById(list, page);
    }
    // A picture drawn into a 48 x 48 bitmap, keeping its alpha arrangement
    // (or none when it has no alpha).
    static QImage makeSmallImage(const QImage &picture);
    // The text font of a row by the "fontSize" setting (a missing setting is
    // stored as "Small"), so that a reused row never keeps a bigger font
    // than its height was measured for.
    static void applyFontSizeSetting(TimelineCell *cell);
    // The width a screen's rows are painted at, for measuring their heights;
    // `table` may not be on screen yet.
    static int paintedRowWidth(const QWidget *screen, const TableView *table);

    // Table callbacks.
    int numberOfSectionsInTableView(TableView *tableView) override;
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int estimatedHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // Service replies of this screen's client arrive at the feed; a test or
    // a member may hand one over as if it had.
    void statusesReceived(const QVariantList &records, const QString &identifier)
    {
        m_feed->statusesReceived(records, identifier);
    }

signals:
    // Row choice: the tweet page opens from here with the record, the
    // selection tag and pictureCache().
    void rowChosen(const QVariantMap &record, const QString &selectionTag);
    // The first time the table has been painted with entries in it.
    void firstListPainted();

protected:
    // What a row shows of an entry: the text (invalid: none), the creation
    // time, the author's name, and the picture's key in the picture map and
    // its address. No key: the entry has no author.
    struct RowContent
    {
        QVariant text;
        QVariant createdAt;
        QString name;
        QString pictureKey;
        QString pictureUrl;
        // The name measured for the height ("" for fifteen spaces).
        QString measuredName;
        // The author's screen name, where the record has one.
        QString screenName;
    };
    virtual RowContent rowContent(const QVariantMap &entry) const;

    // The tweet page's tag for a record of this list.
    virtual QString selectionTag() const = 0;
    // Whether a chosen entry opens the tweet page (the people lists open
    // only users with a latest tweet).
    virtual bool opensEntry(const QVariantMap &entry) const
    {
        Q_UNUSED(entry);
        return true;
    }
    // The entry rows.
    virtual QString rowReuseIdentifier() const = 0;
    virtual TimelineCell *makeRowCell(TableView *tableView) const = 0;
    // Text colour of the new entries; none leaves the row's own colour.
    virtual std::optional<QColor> newEntryColour() const { return std::nullopt; }
    virtual QColor normalColour() const;
    // The sections and their fixed rows (0: reload, 2: load more).
    virtual int numberOfSections() const { return 3; }
    virtual int fixedRowHeight(int section) const;
    // The height rule's base and the height of an entry without text.
    virtual int rowHeightBase() const;
    virtual int missingTextHeight() const;
    // The list the rows show; the held list unless a member orders it
    // differently for display.
    virtual const QVariantList &shownList() const { return m_feed->entries(); }
    // Called whenever the held list has changed.
    virtual void listChanged() {}
    // The End of every reply handled.
    virtual void replyEnded() {}
    // The picture a row shows for its author.
    virtual QImage rowPicture(const QImage &picture) const { return picture; }
    // Whether a chosen row is deselected again at once.
    virtual bool deselectsChosenRow() const { return true; }
    // Whether the End of a reply scrolls the reload row away with animation.
    virtual bool endScrollAnimated() const { return false; }
    // Stores a fetched picture under more names than its key (the list
    // screen's display names).
    virtual void fetchPicture(const RowContent &content);
    // Requests stopped after failing (see failuresBeforeStop()).
    virtual void failureStopped(const ServiceError &error) { Q_UNUSED(error); }

    // The cover laid over the screen until the next reply or failure.
    void showLoadingCover();
    void hideLoadingCover();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Reloads the whole table keeping the row being read where it is.
    void reloadTable();
    // After a reply: the table laid out again where the list's rows changed
    // in another way than inserted rows; the rows on screen filled again.
    void refreshRows();
    void placeTable(int reloadPeriodMs);
    void scrollToHideReloadRow(bool animated = false);
    void showActivity();
    void hideActivity();
    void fetchPictures(int first, int count);

private:
    // The row being read, and where its top is on screen.
    struct ReadingPlace
    {
        qint64 id = 0;
        int top = 0;
        bool anchored = false;
    };
    // Measured heights are kept by the texts measured.
    struct HeightKey
    {
        QString text;
        QString name;
        bool operator==(const HeightKey &other) const { return text == other.text && name == other.name; }
        friend size_t qHash(const HeightKey &key, size_t seed = 0) { return qHashMulti(seed, key.text, key.name); }
    };

    void onEntriesChanged(TimelineFeed::Change change);
    void insertRows(int first, int count);
    ReadingPlace readingPlace() const;
    void keepReadingPlace(const ReadingPlace &place);
    // How many entries of the cache are read before the first frame.
    int firstScreenEntries() const;
    void onReplyEnded(bool scrollAway);
    bool isAtTop() const;
    void showNoEntries();
    int rowWidth() const;
    // The measured height (kept for the next time), or a guess when estimate
    // is set and the height has not been measured yet.
    int rowHeight(const IndexPath &indexPath, bool estimate);
    static QString fontSizeSetting();
    bool isNewRow(int row);

    TimelineFeed *m_feed = nullptr;
    AccountShell *m_twitterController = nullptr;
    TableView *m_myView = nullptr;
    std::shared_ptr<ProfileImageCache> m_pictureCache;
    QVariantMap m_selectedDic;
    QTimer *m_timer = nullptr;
    QLabel *m_loadingInitialTweets = nullptr;
    QLabel *m_noTweetsAreDownloaded = nullptr;
    QLabel *m_failureLabel = nullptr;
    LoadingView *m_loadingCover = nullptr;

    // The ids in the order the table last laid them out, to find the row
    // being read after new entries went in above it.
    QVector<qint64> m_shownIds;
    quint64 m_listGeneration = 0;
    quint64 m_shownGeneration = 0;
    // Measured heights by measuring text, for the width and font size they
    // were measured with.
    QHash<HeightKey, int> m_heights;
    int m_heightsWidth = -1;
    // The rows' font, made again only when its setting changes.
    std::optional<QFont> m_rowFont;
    QString m_rowFontSetting;
    int m_heightsPixelSize = 0;
    int m_laidOutWidth = -1;
    bool m_showingActivity = false;
    bool m_firstPaintReported = false;
    bool m_firstLoadWaiting = false;
    bool m_readingCache = false;
};
