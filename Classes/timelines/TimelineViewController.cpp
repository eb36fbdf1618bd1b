#include "TimelineViewController.h"

#include "AppConfig.h"
#include "AppPaths.h"
#include "CredentialStore.h"
#include "FirstPaint.h"
#include "LoggingCategories.h"
#include "NetworkActivityIndicator.h"
#include "OAuthServiceClient.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "RecordValue.h"
#include "ScreenRouter.h"
#include "SettingsStore.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "TimelineActionCell.h"
#include "TimelineCache.h"
#include "TimelineCell.h"
#include "TimelineRowHeight.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kFontSizeKey = QStringLiteral("fontSize");
const QString kOverLimitBadge = QStringLiteral("200+");
constexpr int kHeightCacheLimit = 20000;

QVariantMap authorOf(const QVariantMap &entry, const QString &key)
{
    return entry.value(key).toMap();
}

} // namespace

TimelineViewController::TimelineViewController(QWidget *parent)
    : ViewController(parent)
{
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this] { prepare(); });
}

TimelineViewController::~TimelineViewController()
{
    // The client reports to this screen; it must not outlive the parts of it
    // that are already gone.
    if (m_engine)
        m_engine->closeAllConnections();
    if (m_showingActivity)
        NetworkActivityIndicator::shared().setVisible(false);
}

// ---- properties ---------------------------------------------------------

void TimelineViewController::setReceivedStatuses(const QVariantList &statuses)
{
    m_receivedStatuses = statuses;
    ++m_listGeneration;
    listChanged();
}

void TimelineViewController::setProfileImagesDic(std::shared_ptr<ProfileImageCache> cache)
{
    m_profileImagesDic = std::move(cache);
}

void TimelineViewController::removeMyViewFromScreen()
{
    if (m_myView)
        m_myView->hide();
    m_shownIds.clear();
}

bool TimelineViewController::retryPending() const
{
    return m_retryTimer->isActive();
}

QString TimelineViewController::cacheFilePath() const
{
    const QString name = cacheFileName();
    return name.isEmpty() ? QString() : AppPaths::documentPath(name);
}

// ---- view ---------------------------------------------------------------

void TimelineViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_failureLabel = new QLabel(this);
    m_failureLabel->setObjectName(QStringLiteral("failureLabel"));
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setAlignment(Qt::AlignCenter);
    m_failureLabel->setContentsMargins(8, 4, 8, 4);
    m_failureLabel->setStyleSheet(QStringLiteral("background: #fff4d6; color: #5a4300;"));
    m_failureLabel->hide();
    layout->addWidget(m_failureLabel);

    m_myView = new TableView(this);
    m_myView->setDataSource(this);
    m_myView->setDelegate(this);
    // The rows are measured for the viewport's width: keep it from changing
    // as the list grows past the screen.
    m_myView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_myView->installEventFilter(this);
    m_myView->hide();
    layout->addWidget(m_myView, 1);

    m_loadingInitialTweets = new QLabel(tr("Loading tweets..."), this);
    m_loadingInitialTweets->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_loadingInitialTweets, 1);

    m_noTweetsAreDownloaded = new QLabel(tr("No tweets yet."), this);
    m_noTweetsAreDownloaded->setAlignment(Qt::AlignCenter);
    m_noTweetsAreDownloaded->hide();
    layout->addWidget(m_noTweetsAreDownloaded, 1);
}

void TimelineViewController::viewDidLoad()
{
    m_failed = 0;
    // A view made by a reply that places the table must not swap the list
    // that reply built for the older cached one.
    if (!m_firstLoad)
        loadStatus();
}

void TimelineViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Another tab was chosen; a pushed page (animated) keeps the badge.
    if (!animated)
        badgeInit();
}

bool TimelineViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_myView && watched == m_myView && event->type() == QEvent::Resize) {
        // Heights follow the width: a width other than the one the rows were
        // laid out for lays them out again.
        if (!m_receivedStatuses.isEmpty() && rowWidth() != m_laidOutWidth) {
            m_laidOutWidth = rowWidth();
            QTimer::singleShot(0, this, [this] { reloadTable(); });
        }
    } else if (event->type() == QEvent::Paint && !m_firstPaintReported && qobject_cast<TimelineCell *>(watched)) {
        // An entry row painting itself: the list is on screen.
        m_firstPaintReported = true;
        QTimer::singleShot(0, this, &TimelineViewController::firstListPainted);
        watched->removeEventFilter(this);
    }
    return ViewController::eventFilter(watched, event);
}

// ---- steps --------------------------------------------------------------

void TimelineViewController::prepare()
{
    if (!m_twitterController)
        return;
    m_retryTimer->stop();
    m_key = sinceIdKeyPrefix() + m_twitterController->username();
    m_gapRequests.clear();
    m_signInExpired = false;

    if (m_engine) {
        m_engine->closeAllConnections();
        m_engine->deleteLater();
    }
    m_sinceID = storedSinceId();
    m_theNumberOfNewTweets = 0;
    // Gap fill counts pages from here, for each load afresh.
    m_currentCount = kPageSize;
    m_currentPage = 1;
    m_loaded = true;
    m_loading = true;
    if (!m_profileImagesDic)
        m_profileImagesDic = std::make_shared<ProfileImageCache>();
    // At start the cached list is drawn first; the token is read and the
    // connection opened after that.
    if (!m_firstLoadWaiting) {
        m_firstLoadWaiting = true;
        FirstPaint::whenWindowPainted(this, [this] { startFirstLoad(); });
    }
}

void TimelineViewController::startFirstLoad()
{
    m_firstLoadWaiting = false;
    // prepare() has closed the client of an earlier load.
    auto *engine = new OAuthServiceClient(this, this);
    engine->setSignInDelegate(this);
    engine->setConsumerKey(AppConfig::current().consumerKey);
    engine->setConsumerSecret(AppConfig::current().consumerSecret);
    // Takes up the account's cached token; no sign-in is shown from here.
    engine->isAuthorized();
    m_engine = engine;
    requestFirstLoad(*engine);
}

void TimelineViewController::refreshTweet()
{
    refresh(false);
}

void TimelineViewController::autoRefresh()
{
    // Until the account is signed in again; the user may still ask.
    if (!m_signInExpired)
        refresh(true);
}

void TimelineViewController::refresh(bool automatic)
{
    if (!m_engine)
        return;
    m_sinceID = storedSinceId();
    m_sinceIDNumber = RecordValue::int64(m_sinceID);
    m_theNumberOfNewTweets = 0;
    m_currentPage = 1;
    if (refreshReplacesList(automatic)) {
        // The first page to arrive replaces the list, later ones join it.
        m_firstLoad = false;
        m_loadingMore = false;
        requestRefresh(*m_engine, 0);
    } else {
        m_loadingMore = true;
        requestRefresh(*m_engine, m_sinceIDNumber);
    }
    showActivity();
}

void TimelineViewController::loadMore()
{
    // Nothing to page back from before the first entries arrive.
    if (!m_engine || shownList().isEmpty())
        return;
    showActivity();
    m_loadingMore = true;
    requestLoadMore(*m_engine, entryId(shownList().last()) - 1);
}

void TimelineViewController::handleReply(const QVariantList &page, const QString &identifier)
{
    m_gapExhausted = m_gapRequests.remove(identifier) && pageEndsGap(page);
    if (m_loadingMore)
        mergeReply(page);
    else
        firstLoadReply(page);
}

void TimelineViewController::firstLoadReply(const QVariantList &page)
{
    if (!m_firstLoad) {
        // The cached list shown so far is dropped.
        setReceivedStatuses(mergePage({}, page));
        m_firstLoad = true;
    } else {
        setReceivedStatuses(mergePage(m_receivedStatuses, page));
    }
    if (m_receivedStatuses.isEmpty()) {
        showNoEntries();
        end();
        return;
    }
    m_sinceIDNumber = storedSinceIdNumber();
    // The very first load of an account counts nothing.
    if (m_sinceIDNumber == 0)
        sinceIdAdvance();
    counting();
    if (m_theNumberOfNewTweets > 0 && gapOpen()) {
        gapFill();
        if (m_theNumberOfNewTweets > kNewEntryLimit) {
            tabBarItem()->setBadgeValue(kOverLimitBadge);
            sinceIdAdvance();
            reloadTable();
            placeTable(overflowReloadPeriodMs());
        }
        end();
        return;
    }
    if (m_theNumberOfNewTweets > 0)
        sinceIdAdvance();
    reloadTable();
    placeTable(1000);
    end();
}

void TimelineViewController::mergeReply(const QVariantList &page)
{
    if (page.isEmpty()) {
        m_sinceIDNumber = storedSinceIdNumber();
    } else {
        if (dropsPageAtSinceId() && entryId(page.first()) == m_sinceIDNumber) {
            // Nothing newer than what is held: dropped, and the request is over.
            m_loading = false;
            hideActivity();
            return;
        }
        setReceivedStatuses(mergePage(m_receivedStatuses, page));
    }
    counting();
    if (m_theNumberOfNewTweets <= 0) {
        reloadTable();
        end();
        return;
    }
    // A full page whose oldest entry is still new leaves entries between it
    // and the held ones: that is a gap too, though the list's last entry is
    // older than the since id.
    const bool pageStopsShort = page.size() >= kPageSize && entryId(page.last()) > m_sinceIDNumber;
    if (gapOpen() || pageStopsShort) {
        gapFill();
        m_loadingMore = true;
        if (m_theNumberOfNewTweets > kNewEntryLimit) {
            tabBarItem()->setBadgeValue(kOverLimitBadge);
            sinceIdAdvance();
        }
        reloadTable();
        end();
        return;
    }
    sinceIdAdvance();
    reloadTable();
    end();
}

void TimelineViewController::counting()
{
    // The entries of the list newer than the since id, counted once per
    // reply: the count is the number of new rows, whatever pages brought them.
    int count = 0;
    for (const QVariant &entry : std::as_const(m_receivedStatuses)) {
        if (entryId(entry) > m_sinceIDNumber && countsAsNew(entry.toMap()))
            ++count;
    }
    m_theNumberOfNewTweets = count;
    if (count > 0) {
        tabBarItem()->setBadgeValue(QString::number(count));
        m_badgeSinceId = m_sinceIDNumber;
    }
    fetchAllPictures();
}

void TimelineViewController::sinceIdAdvance()
{
    if (m_receivedStatuses.isEmpty())
        return;
    m_sinceID = RecordValue::text(m_receivedStatuses.first().toMap().value(QStringLiteral("id")));
    m_sinceIDNumber = RecordValue::int64(m_sinceID);
    SettingsStore &settings = SettingsStore::standard();
    settings.setObject(m_sinceID, m_key);
    settings.synchronize();
}

bool TimelineViewController::gapOpen() const
{
    if (m_gapExhausted)
        return false;
    // The oldest entry that could be new decides (messages: the oldest
    // received one; sent messages are not asked for by a gap fill).
    for (auto it = m_receivedStatuses.crbegin(); it != m_receivedStatuses.crend(); ++it) {
        if (countsAsNew(it->toMap()))
            return entryId(*it) > RecordValue::int64(m_sinceID);
    }
    return false;
}

bool TimelineViewController::pageEndsGap(const QVariantList &page) const
{
    if (page.size() < kPageSize)
        return true;
    const qint64 since = RecordValue::int64(m_sinceID);
    for (const QVariant &entry : page) {
        const qint64 id = entryId(entry);
        if (orderedById() ? id <= since : id == since)
            return true;
    }
    return false;
}

void TimelineViewController::gapFill()
{
    // One page at a time: a second reply of the same load finds the gap
    // being filled already.
    if (!m_engine || !m_gapRequests.isEmpty())
        return;
    ++m_currentPage;
    const QString identifier = requestGapFill(*m_engine, m_currentPage);
    if (!identifier.isEmpty())
        m_gapRequests.insert(identifier);
}

void TimelineViewController::placeTable(int reloadPeriodMs)
{
    ensureViewLoaded();
    // The view may have been made just now, after the list was built (a tab
    // not shown yet): its rows must be there before the End scrolls.
    if (m_shownGeneration != m_listGeneration)
        reloadTable();
    m_myView->show();
    m_loadingInitialTweets->hide();
    m_noTweetsAreDownloaded->hide();
    if (!m_timer && reloadPeriodMs > 0) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &TimelineViewController::done);
        m_timer->start(reloadPeriodMs);
    }
}

void TimelineViewController::end()
{
    m_loading = false;
    if (!m_loadingMore && isAtTop())
        scrollToHideReloadRow(endScrollAnimated());
    hideActivity();
    saveStatus();
    replyEnded();
}

void TimelineViewController::loadStatus()
{
    m_firstLoad = false;
    const QString path = cacheFilePath();
    if (path.isEmpty())
        return;
    const std::optional<QVariantList> cached = TimelineCache(path).load();
    if (!cached)
        return;
    setReceivedStatuses(*cached);
    reloadTable();
    placeTable(0);
    scrollToHideReloadRow();
    if (!m_profileImagesDic)
        m_profileImagesDic = std::make_shared<ProfileImageCache>();
    FirstPaint::whenWindowPainted(this, [this] { fetchAllPictures(); });
}

void TimelineViewController::saveStatus()
{
    const QString path = cacheFilePath();
    if (path.isEmpty() || !savesCache())
        return;
    if (!TimelineCache(path).save(m_receivedStatuses))
        qCWarning(lcTimelines) << "Could not write" << path;
}

void TimelineViewController::badgeInit()
{
    tabBarItem()->setBadgeValue(QString());
}

void TimelineViewController::done()
{
    if (!m_myView || !m_myView->isVisible())
        return;
    if (m_shownGeneration != m_listGeneration) {
        reloadTable();
        return;
    }
    // Same rows: only those on screen are filled again (pictures that
    // arrived, colours after the badge changed).
    const QList<IndexPath> visible = m_myView->indexPathsForVisibleRows();
    if (!visible.isEmpty())
        m_myView->reloadRowsAtIndexPaths(visible);
}

void TimelineViewController::pictureFetch(const QVariantMap &entry)
{
    const QVariantMap author = authorOf(entry, authorKey());
    const QVariant name = author.value(QStringLiteral("screen_name"));
    if (!name.isValid() || RecordValue::isNull(name))
        return;
    ProfileImageFetcher::fetch(m_profileImagesDic, RecordValue::text(name),
        RecordValue::text(author.value(QStringLiteral("profile_image_url"))));
}

void TimelineViewController::fetchAllPictures()
{
    if (!m_profileImagesDic)
        m_profileImagesDic = std::make_shared<ProfileImageCache>();
    for (const QVariant &entry : std::as_const(m_receivedStatuses))
        pictureFetch(entry.toMap());
}

QString TimelineViewController::storedSinceId() const
{
    return SettingsStore::standard().stringForKey(m_key);
}

qint64 TimelineViewController::storedSinceIdNumber() const
{
    return RecordValue::int64(storedSinceId());
}

// ---- table --------------------------------------------------------------

bool TimelineViewController::isAtTop() const
{
    return !m_myView || m_myView->contentOffset().y() <= kHiddenReloadRowOffset;
}

void TimelineViewController::scrollToHideReloadRow(bool animated)
{
    if (m_myView)
        m_myView->setContentOffset(QPoint(0, kHiddenReloadRowOffset), animated);
}

void TimelineViewController::reloadTable()
{
    // A table not made yet is filled when the reply places it.
    if (!m_myView)
        return;
    // The row being read: the first entry row whose top is on screen.
    qint64 anchorId = 0;
    int anchorTop = 0;
    bool anchored = false;
    if (!isAtTop() && !m_shownIds.isEmpty()) {
        const int offset = m_myView->contentOffset().y();
        const QList<IndexPath> visible = m_myView->indexPathsForVisibleRows();
        for (const IndexPath &path : visible) {
            if (path.section != 1 || path.row >= m_shownIds.size())
                continue;
            const QRect rect = m_myView->rectForRowAtIndexPath(path);
            if (rect.top() < offset && rect.bottom() < offset + rect.height() / 2)
                continue;
            anchorId = m_shownIds.at(path.row);
            anchorTop = rect.top() - offset;
            anchored = true;
            break;
        }
    }

    m_shownIds.clear();
    m_shownIds.reserve(shownList().size());
    for (const QVariant &entry : shownList())
        m_shownIds.append(entryId(entry));
    m_shownGeneration = m_listGeneration;
    m_laidOutWidth = rowWidth();
    m_myView->reloadData();

    if (anchored) {
        const qsizetype row = m_shownIds.indexOf(anchorId);
        if (row >= 0) {
            const QRect rect = m_myView->rectForRowAtIndexPath(IndexPath{1, int(row)});
            m_myView->setContentOffset(QPoint(0, std::max(0, rect.top() - anchorTop)), false);
        }
    }
}

int TimelineViewController::numberOfSectionsInTableView(TableView *)
{
    return 3;
}

int TimelineViewController::numberOfRowsInSection(TableView *, int section)
{
    return section == 1 ? int(shownList().size()) : 1;
}

QString TimelineViewController::fontSizeSetting() const
{
    return SettingsStore::standard().stringForKey(kFontSizeKey);
}

bool TimelineViewController::isNewRow(int row)
{
    // The rows the badge counted: the entries that count as new and were
    // newer than the since id when the badge was set.
    const QString badge = tabBarItem()->badgeValue();
    if (badge.isEmpty())
        return false;
    const QVariantMap entry = shownList().value(row).toMap();
    if (!countsAsNew(entry))
        return false;
    return badge == kOverLimitBadge || entryId(entry) > m_badgeSinceId;
}

QString TimelineViewController::rowName(const QVariantMap &entry) const
{
    const QVariant name = authorOf(entry, authorKey()).value(QStringLiteral("screen_name"));
    return name.isValid() ? RecordValue::text(name) : QString();
}

TableViewCell *TimelineViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.section != 1) {
        const auto kind
            = indexPath.section == 0 ? TimelineActionCell::Kind::Reload : TimelineActionCell::Kind::LoadMore;
        if (TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(TimelineActionCell::identifier(kind)))
            return cell;
        return new TimelineActionCell(kind, tableView);
    }

    auto *cell = qobject_cast<TimelineCell *>(tableView->dequeueReusableCellWithIdentifier(rowReuseIdentifier()));
    if (!cell) {
        cell = makeRowCell(tableView);
        if (!m_firstPaintReported)
            cell->installEventFilter(this);
    }
    const QVariantMap entry = shownList().value(indexPath.row).toMap();

    SettingsStore &settings = SettingsStore::standard();
    if (!settings.contains(kFontSizeKey)) {
        settings.setObject(QStringLiteral("Small"), kFontSizeKey);
        settings.synchronize();
    }
    // Every row takes the font of the setting, so a reused row never keeps
    // a bigger one than its height was measured for.
    cell->setTextFont(TimelineRowHeight::textFont(settings.stringForKey(kFontSizeKey)));
    cell->setCellTweet(RecordValue::text(entry.value(QStringLiteral("text"))));

    const QString name = rowName(entry);
    const QVariantMap author = authorOf(entry, authorKey());
    if (author.contains(QStringLiteral("screen_name"))) {
        cell->setCellName(name);
        const QString key = RecordValue::text(author.value(QStringLiteral("screen_name")));
        const QImage picture = m_profileImagesDic ? m_profileImagesDic->image(key) : QImage();
        cell->setCellImage(picture.isNull() ? picture : rowPicture(picture));
    } else {
        cell->setCellName(QString());
        cell->setCellImage(QImage());
    }

    if (const std::optional<QColor> colour = newEntryColour())
        cell->setTextColour(isNewRow(indexPath.row) ? *colour : normalColour());

    cell->setCellDate(timeText(entry.value(QStringLiteral("created_at"))));
    return cell;
}

int TimelineViewController::rowWidth() const
{
    // The width the rows are painted at: the table's viewport. Before the
    // table is on screen, the window's width less what the table takes
    // from it (frame, scroll bar), which is what the viewport will have: the
    // cached list is then not measured a second time once the table shows.
    if (m_myView && m_myView->isVisible())
        return std::max(1, m_myView->viewport()->width());
    const QWidget *screen = window();
    int width = screen && screen != this ? screen->width() : this->width();
    if (m_myView) {
        width -= 2 * m_myView->frameWidth();
        if (m_myView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            width -= m_myView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_myView);
    }
    return width > 0 ? width : 320;
}

int TimelineViewController::fixedRowHeight(int section) const
{
    return section == 0 ? TimelineRowHeight::kReloadRow : TimelineRowHeight::kLoadMoreRow;
}

int TimelineViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return rowHeight(indexPath, false);
}

int TimelineViewController::estimatedHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return rowHeight(indexPath, true);
}

int TimelineViewController::rowHeight(const IndexPath &indexPath, bool estimate)
{
    if (indexPath.section != 1)
        return fixedRowHeight(indexPath.section);
    const QVariantMap entry = shownList().value(indexPath.row).toMap();
    const QVariantMap author = authorOf(entry, authorKey());
    const QString name = author.contains(QStringLiteral("screen_name"))
        ? RecordValue::text(author.value(QStringLiteral("screen_name")))
        : TimelineRowHeight::anonymousName();
    const QVariant text = entry.value(QStringLiteral("text"));
    if (!text.isValid() || RecordValue::isNull(text))
        return TimelineRowHeight::kMissingText;

    const int width = rowWidth();
    // Keyed by the font's size, not the setting's text: a missing setting
    // and "Small" (written by the first row filled) measure alike.
    const QFont font = TimelineRowHeight::textFont(fontSizeSetting());
    const int pixelSize = font.pixelSize();
    if (width != m_heightsWidth || pixelSize != m_heightsPixelSize || m_heights.size() > kHeightCacheLimit) {
        m_heights.clear();
        m_heightsWidth = width;
        m_heightsPixelSize = pixelSize;
    }
    const QString measuring = TimelineRowHeight::measuringText(RecordValue::text(text), name);
    auto it = m_heights.constFind(measuring);
    if (it != m_heights.constEnd())
        return *it;
    const int measured = estimate ? TimelineRowHeight::estimatedHeight(measuring, pixelSize, width)
                                  : TimelineRowHeight::measuredHeight(measuring, font, width);
    const int height = std::max(TimelineRowHeight::kBase + measured, TimelineRowHeight::kMinimum) + 1;
    if (!estimate)
        m_heights.insert(measuring, height);
    return height;
}

void TimelineViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    switch (indexPath.section) {
    case 0:
        showActivity();
        refreshTweet();
        break;
    case 1:
        if (indexPath.row < shownList().size()) {
            if (auto *cell = qobject_cast<TimelineCell *>(tableView->cellForRowAtIndexPath(indexPath)))
                cell->startTimer();
            m_selectedDic = shownList().at(indexPath.row).toMap();
            emit rowChosen(m_selectedDic, selectionTag());
            ScreenRouter::open(ScreenRouter::shared().tweetPage, tr("The tweet page"), this, selectionTag(),
                m_selectedDic, m_profileImagesDic);
            // The chosen row stays marked for when the user comes back.
            if (!deselectsChosenRow())
                return;
        }
        break;
    case 2:
        loadMore();
        break;
    default:
        break;
    }
    tableView->deselectRowAtIndexPath(indexPath, false);
}

// ---- service callbacks --------------------------------------------------

void TimelineViewController::requestFailed(const QString &, const ServiceError &error)
{
    // Asking again does not make a refused token good.
    if (error.domain == QLatin1String("HTTP") && error.code == 401)
        stopForExpiredSignIn();
    else
        scheduleRetry(error);
}

void TimelineViewController::requestSucceeded(const QString &)
{
    m_failed = 0;
    m_retryDelayMs = kFirstRetryMs;
    m_signInExpired = false;
    if (m_failureLabel)
        m_failureLabel->hide();
}

void TimelineViewController::statusesReceived(const QVariantList &records, const QString &identifier)
{
    handleReply(records, identifier);
}

void TimelineViewController::directMessagesReceived(const QVariantList &, const QString &) {}

void TimelineViewController::userInfoReceived(const QVariantList &, const QString &) {}

void TimelineViewController::searchResultsReceived(const QVariantList &records, const QString &)
{
    qCDebug(lcTimelines) << "Search results reached a timeline:" << records.size();
}

QString TimelineViewController::cachedTwitterOAuthDataForUsername(const QString &)
{
    if (!m_twitterController)
        return QString();
    return CredentialStore::shared().tokenData(m_twitterController->username());
}

void TimelineViewController::storeCachedTwitterOAuthData(const QString &data, const QString &)
{
    if (m_twitterController)
        CredentialStore::shared().setTokenData(m_twitterController->username(), data);
}

// ---- failures -----------------------------------------------------------

int TimelineViewController::refreshPeriodMs() const
{
    // "autoref" in minutes, as the shell reads it; 0, negative or not a
    // number keeps the default.
    bool ok = false;
    const double ms = SettingsStore::standard().stringForKey(QStringLiteral("autoref")).toDouble(&ok) * 60 * 1000;
    if (!ok || !(ms > 0))
        return kDefaultRefreshMs;
    return int(std::clamp(ms, double(kFirstRetryMs), 24.0 * 60 * 60 * 1000));
}

void TimelineViewController::scheduleRetry(const ServiceError &error)
{
    m_loading = false;
    hideActivity();
    // One retry at a time: a load that fails twice over waits once.
    if (m_retryTimer->isActive())
        return;
    const int delay = m_retryDelayMs;
    m_retryTimer->start(delay);
    m_retryDelayMs = std::min(delay * 2, std::max(kFirstRetryMs, refreshPeriodMs()));
    if (m_failureLabel) {
        m_failureLabel->setText(tr("The service did not answer (%1). Trying again in %2 s.")
                                    .arg(error.description())
                                    .arg((delay + 999) / 1000));
        m_failureLabel->show();
    }
}

void TimelineViewController::stopForExpiredSignIn()
{
    m_retryTimer->stop();
    m_loading = false;
    hideActivity();
    // The entries held (and their cache file) stay as they are.
    if (m_failureLabel) {
        m_failureLabel->setText(tr("The service no longer accepts this account's sign-in. "
                                   "Sign in again to load new entries."));
        m_failureLabel->show();
    }
    if (m_signInExpired)
        return;
    m_signInExpired = true;
    qCInfo(lcTimelines) << "The service refused the account's token; not retrying";
    if (m_twitterController)
        m_twitterController->signInExpired();
}

// ---- small helpers ------------------------------------------------------

void TimelineViewController::showNoEntries()
{
    ensureViewLoaded();
    m_loadingInitialTweets->hide();
    if (m_noTweetsAreDownloaded->isVisible())
        return;
    // The no-entries label fades in over a second.
    auto *effect = new QGraphicsOpacityEffect(m_noTweetsAreDownloaded);
    effect->setOpacity(0.0);
    m_noTweetsAreDownloaded->setGraphicsEffect(effect);
    m_noTweetsAreDownloaded->show();
    auto *fade = new QPropertyAnimation(effect, "opacity");
    fade->setDuration(1000);
    fade->setEndValue(1.0);
    runTransition(fade, [label = QPointer<QLabel>(m_noTweetsAreDownloaded)] {
        if (label)
            label->setGraphicsEffect(nullptr);
    });
}

void TimelineViewController::showActivity()
{
    NetworkActivityIndicator::shared().setVisible(true);
    m_showingActivity = true;
}

void TimelineViewController::hideActivity()
{
    if (m_showingActivity || NetworkActivityIndicator::shared().isVisible())
        NetworkActivityIndicator::shared().setVisible(false);
    m_showingActivity = false;
}

QString TimelineViewController::timeText(const QVariant &createdAt)
{
    const QDateTime when = QDateTime::fromSecsSinceEpoch(RecordValue::int64(createdAt), Qt::UTC);
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

qint64 TimelineViewController::entryId(const QVariant &entry)
{
    return RecordValue::int64(entry.toMap().value(QStringLiteral("id")));
}

QImage TimelineViewController::makeSmallImage(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    const QImage::Format format
        = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage small(TimelineCell::kPictureSize, TimelineCell::kPictureSize, format);
    small.fill(Qt::transparent);
    QPainter painter(&small);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(small.rect(), picture);
    painter.end();
    return small;
}

QVariantList TimelineViewController::mergePage(const QVariantList &list, const QVariantList &page) const
{
    return mergeById(list, page);
}

QVariantList TimelineViewController::mergeById(const QVariantList &list, const QVariantList &page)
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
