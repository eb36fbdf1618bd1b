#include "TimelineViewController.h"

#include "FirstPaint.h"
#include "LoadingView.h"
#include "LoggingCategories.h"
#include "NetworkActivityIndicator.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "RecordValue.h"
#include "ScreenRouter.h"
#include "ServiceClient.h"
#include "SettingsStore.h"
#include "StatusDeletions.h"
#include "TabBarItem.h"
#include "TableView.h"
#include "TimelineActionCell.h"
#include "TimelineCell.h"
#include "TimelinePalette.h"
#include "TimelineRowHeight.h"

#include <QDateTime>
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
constexpr int kHeightCacheLimit = 20000;

} // namespace

TimelineViewController::TimelineViewController(QWidget *parent)
    : ViewController(parent)
    , m_feed(new TimelineFeed(*this, this))
{
    connect(m_feed, &TimelineFeed::entriesChanged, this, &TimelineViewController::onEntriesChanged);
    connect(&StatusDeletions::shared(), &StatusDeletions::statusDeleted, this, &TimelineViewController::removeEntry);
    connect(m_feed, &TimelineFeed::badgeChanged, this,
        [this](const QString &badge) { tabBarItem()->setBadgeValue(badge); });
    connect(m_feed, &TimelineFeed::placeTable, this, &TimelineViewController::placeTable);
    connect(m_feed, &TimelineFeed::reloadNeeded, this, &TimelineViewController::refreshRows);
    connect(m_feed, &TimelineFeed::replyEnded, this, &TimelineViewController::onReplyEnded);
    connect(m_feed, &TimelineFeed::noEntries, this, &TimelineViewController::showNoEntries);
    connect(m_feed, &TimelineFeed::activityChanged, this, [this](bool shown) {
        if (shown)
            showActivity();
        else
            hideActivity();
    });
    connect(m_feed, &TimelineFeed::failureStopped, this, [this](const ServiceError &error) {
        hideLoadingCover();
        failureStopped(error);
    });
    connect(m_feed, &TimelineFeed::failureNoted, this, [this](const QString &note) {
        hideLoadingCover();
        if (m_failureLabel) {
            m_failureLabel->setText(note);
            m_failureLabel->show();
        }
    });
    connect(m_feed, &TimelineFeed::failureCleared, this, [this] {
        if (m_failureLabel)
            m_failureLabel->hide();
    });
    connect(m_feed, &TimelineFeed::signInRefused, this, [this] {
        if (m_twitterController)
            m_twitterController->signInExpired();
    });
}

TimelineViewController::~TimelineViewController()
{
    // The feed's client reports to the feed; it must hear nothing once the
    // rows it would fill are gone.
    if (ServiceClient *client = m_feed->client())
        client->closeAllConnections();
    if (m_showingActivity)
        NetworkActivityIndicator::shared().setVisible(false);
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
    TimelinePalette::paintNote(m_failureLabel);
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
    // A view made by a reply that places the table must not swap the list
    // that reply built for the older cached one.
    if (!m_feed->firstLoad())
        loadStatus();
}

// ---- steps --------------------------------------------------------------

void TimelineViewController::prepare()
{
    if (!m_twitterController)
        return;
    m_feed->setAccountName(m_twitterController->username());
    m_feed->prepare(false);
    if (!m_pictureCache)
        m_pictureCache = std::make_shared<ProfileImageCache>();
    // At start the cached list is drawn first; the token is read and the
    // connection opened after that.
    if (!m_firstLoadWaiting) {
        m_firstLoadWaiting = true;
        FirstPaint::whenWindowPainted(this, [this] {
            m_firstLoadWaiting = false;
            m_feed->start();
        });
    }
}

void TimelineViewController::refreshTweet()
{
    m_feed->refresh(false);
}

void TimelineViewController::autoRefresh()
{
    m_feed->refresh(true);
}

void TimelineViewController::loadMore()
{
    m_feed->loadMore();
}

void TimelineViewController::resetForAccount()
{
    m_feed->resetForAccount();
    removeMyViewFromScreen();
}

void TimelineViewController::loadStatus()
{
    m_readingCache = true;
    // The first screen of the cached list now, the rest once the window
    // is drawn.
    const bool read = m_feed->loadCache(firstScreenEntries());
    m_readingCache = false;
    if (!read)
        return;
    reloadTable();
    placeTable(0);
    scrollToHideReloadRow();
    if (!m_pictureCache)
        m_pictureCache = std::make_shared<ProfileImageCache>();
    FirstPaint::whenWindowPainted(this, [this] {
        m_readingCache = true;
        m_feed->loadRestOfCache();
        m_readingCache = false;
        fetchPictures(0, int(shownList().size()));
    });
}

int TimelineViewController::firstScreenEntries() const
{
    // Rows of the smallest height that fill the window twice over: more
    // than the screen measured before the first frame.
    const QWidget *screen = window();
    const int height = std::max(480, screen ? screen->height() : 0);
    return 2 * height / TimelineRowHeight::kMinimum + 1;
}

void TimelineViewController::applyFontSizeSetting(TimelineCell *cell)
{
    SettingsStore &settings = SettingsStore::standard();
    if (!settings.contains(kFontSizeKey)) {
        settings.setObject(QStringLiteral("Small"), kFontSizeKey);
        settings.synchronize();
    }
    cell->setTextFont(TimelineRowHeight::textFont(settings.stringForKey(kFontSizeKey)));
}

void TimelineViewController::removeEntry(qint64 statusId)
{
    if (m_feed->removeStatus(statusId) && m_myView)
        reloadTable();
}

void TimelineViewController::onEntriesChanged(TimelineFeed::Change change)
{
    const bool inStep = m_myView && m_shownGeneration == m_listGeneration;
    ++m_listGeneration;
    listChanged();
    // Only the entries that came in need their pictures; a list read from
    // the cache fetches once the window is drawn.
    if (change.kind == TimelineFeed::Change::Inserted) {
        if (!m_readingCache)
            fetchPictures(change.first, change.count);
        // The rows shown so far stay as they are; the new ones are put in
        // among them.
        if (inStep && &shownList() == &m_feed->entries()
            && m_shownIds.size() + change.count == m_feed->entries().size())
            insertRows(change.first, change.count);
    } else if (!m_readingCache) {
        fetchPictures(0, int(m_feed->entries().size()));
    }
}

void TimelineViewController::insertRows(int first, int count)
{
    const ReadingPlace place = readingPlace();
    QList<IndexPath> paths;
    paths.reserve(count);
    QVector<qint64> ids;
    ids.reserve(count);
    for (int i = first; i < first + count; ++i) {
        paths.append(IndexPath{1, i});
        ids.append(entryId(shownList().at(i)));
    }
    m_shownIds.insert(first, count, 0);
    std::copy(ids.cbegin(), ids.cend(), m_shownIds.begin() + first);
    m_shownGeneration = m_listGeneration;
    m_myView->insertRowsAtIndexPaths(paths);
    keepReadingPlace(place);
}

void TimelineViewController::refreshRows()
{
    if (!m_myView)
        return;
    if (m_shownGeneration != m_listGeneration) {
        reloadTable();
        return;
    }
    // The rows are those laid out: the ones on screen are filled again
    // (the colours of new entries once the badge has changed).
    const QList<IndexPath> visible = m_myView->indexPathsForVisibleRows();
    if (!visible.isEmpty())
        m_myView->reloadRowsAtIndexPaths(visible);
}

void TimelineViewController::showLoadingCover()
{
    ensureViewLoaded();
    if (!m_loadingCover)
        m_loadingCover = new LoadingView(this);
    m_loadingCover->setText(tr("Loading..."));
    m_loadingCover->showOver(this);
}

void TimelineViewController::hideLoadingCover()
{
    if (m_loadingCover)
        m_loadingCover->hide();
}

void TimelineViewController::onReplyEnded(bool scrollAway)
{
    hideLoadingCover();
    if (scrollAway && isAtTop())
        scrollToHideReloadRow(endScrollAnimated());
    replyEnded();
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
        connect(m_timer, &QTimer::timeout, this, &TimelineViewController::reloadVisibleRows);
        m_timer->start(reloadPeriodMs);
    }
}

void TimelineViewController::reloadVisibleRows()
{
    // The timer's tick: pictures that arrived, colours after the badge
    // changed.
    if (m_myView && m_myView->isVisible())
        refreshRows();
}

// ---- pictures -----------------------------------------------------------

void TimelineViewController::fetchPictures(int first, int count)
{
    if (!m_pictureCache)
        m_pictureCache = std::make_shared<ProfileImageCache>();
    const QVariantList &entries = m_feed->entries();
    const int end = std::min(int(entries.size()), first + count);
    for (int i = std::max(0, first); i < end; ++i)
        fetchPicture(rowContent(entries.at(i).toMap()));
}

void TimelineViewController::fetchPicture(const RowContent &content)
{
    if (!content.pictureKey.isEmpty())
        ProfileImageFetcher::fetch(m_pictureCache, content.pictureKey, content.pictureUrl);
}

// ---- rows ---------------------------------------------------------------

TimelineViewController::RowContent TimelineViewController::rowContent(const QVariantMap &entry) const
{
    RowContent content;
    content.text = entry.value(QStringLiteral("text"));
    content.createdAt = entry.value(QStringLiteral("created_at"));
    const QVariantMap user = entry.value(QStringLiteral("user")).toMap();
    const QVariant name = user.value(QStringLiteral("screen_name"));
    if (name.isValid() && !RecordValue::isNull(name)) {
        content.name = RecordValue::text(name);
        content.pictureKey = content.name;
        content.pictureUrl = RecordValue::text(user.value(QStringLiteral("profile_image_url")));
        content.measuredName = content.name;
        content.screenName = content.name;
    }
    return content;
}

QColor TimelineViewController::normalColour() const
{
    return TimelinePalette::lightText();
}

int TimelineViewController::numberOfSectionsInTableView(TableView *)
{
    return numberOfSections();
}

int TimelineViewController::numberOfRowsInSection(TableView *, int section)
{
    return section == 1 ? int(shownList().size()) : 1;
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
    return badge == TimelineFeed::kOverLimitBadge || entryId(entry) > m_feed->badgeSinceId();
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
    const RowContent content = rowContent(shownList().value(indexPath.row).toMap());

    applyFontSizeSetting(cell);
    cell->setCellTweet(RecordValue::text(content.text));
    cell->setCellName(content.name);
    const QImage picture
        = content.pictureKey.isEmpty() || !m_pictureCache ? QImage() : m_pictureCache->image(content.pictureKey);
    cell->setCellImage(picture.isNull() ? picture : rowPicture(picture));
    if (const std::optional<QColor> colour = newEntryColour())
        cell->setTextColour(isNewRow(indexPath.row) ? *colour : normalColour());
    cell->setCellDate(timeText(content.createdAt));
    return cell;
}

int TimelineViewController::fixedRowHeight(int section) const
{
    return section == 0 ? TimelineRowHeight::kReloadRow : TimelineRowHeight::kLoadMoreRow;
}

int TimelineViewController::rowHeightBase() const
{
    return TimelineRowHeight::kBase;
}

int TimelineViewController::missingTextHeight() const
{
    return TimelineRowHeight::kMissingText;
}

int TimelineViewController::rowHeight(const IndexPath &indexPath, bool estimate)
{
    if (indexPath.section != 1)
        return fixedRowHeight(indexPath.section);
    const RowContent content = rowContent(shownList().value(indexPath.row).toMap());
    if (!content.text.isValid() || RecordValue::isNull(content.text))
        return missingTextHeight();
    const QString name = content.measuredName.isEmpty() ? TimelineRowHeight::anonymousName() : content.measuredName;

    const int width = rowWidth();
    // Keyed by the font's size, not the setting's text: a missing setting
    // and "Small" (written by the first row filled) measure alike.
    const QString setting = fontSizeSetting();
    if (!m_rowFont || setting != m_rowFontSetting) {
        m_rowFont = TimelineRowHeight::textFont(setting);
        m_rowFontSetting = setting;
    }
    const QFont &font = *m_rowFont;
    const int pixelSize = font.pixelSize();
    // Room for every row of the list twice over: a long list is never
    // measured again whole because it outgrew the cache.
    const qsizetype limit = std::max<qsizetype>(kHeightCacheLimit, 2 * shownList().size());
    if (width != m_heightsWidth || pixelSize != m_heightsPixelSize || m_heights.size() > limit) {
        m_heights.clear();
        m_heightsWidth = width;
        m_heightsPixelSize = pixelSize;
    }
    // The key shares the record's texts; the measured text's height is
    // kept, the base is the member's.
    const HeightKey key{RecordValue::text(content.text), name};
    int measured = 0;
    if (auto it = m_heights.constFind(key); it != m_heights.constEnd()) {
        measured = *it;
    } else if (estimate) {
        measured
            = TimelineRowHeight::estimatedHeight(TimelineRowHeight::measuringText(key.text, name), pixelSize, width);
    } else {
        measured = TimelineRowHeight::measuredHeight(TimelineRowHeight::measuringText(key.text, name), font, width);
        m_heights.insert(key, measured);
    }
    return std::max(rowHeightBase() + measured, TimelineRowHeight::kMinimum) + 1;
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
            if (opensEntry(m_selectedDic)) {
                emit rowChosen(m_selectedDic, selectionTag());
                ScreenRouter::open(ScreenRouter::shared().tweetPage, tr("The tweet page"), this, selectionTag(),
                    m_selectedDic, m_pictureCache);
            }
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

// ---- kept helpers -------------------------------------------------------

bool TimelineViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_myView && watched == m_myView && event->type() == QEvent::Resize) {
        // Heights follow the width: a width other than the one the rows were
        // laid out for lays them out again.
        if (!m_feed->entries().isEmpty() && rowWidth() != m_laidOutWidth) {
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

bool TimelineViewController::isAtTop() const
{
    return !m_myView || m_myView->contentOffset().y() <= kHiddenReloadRowOffset;
}

void TimelineViewController::scrollToHideReloadRow(bool animated)
{
    if (m_myView)
        m_myView->setContentOffset(QPoint(0, kHiddenReloadRowOffset), animated);
}

TimelineViewController::ReadingPlace TimelineViewController::readingPlace() const
{
    // The row being read: the first entry row whose top is on screen.
    ReadingPlace place;
    if (!m_myView || isAtTop() || m_shownIds.isEmpty())
        return place;
    const int offset = m_myView->contentOffset().y();
    const QList<IndexPath> visible = m_myView->indexPathsForVisibleRows();
    for (const IndexPath &path : visible) {
        if (path.section != 1 || path.row >= m_shownIds.size())
            continue;
        const QRect rect = m_myView->rectForRowAtIndexPath(path);
        if (rect.top() < offset && rect.bottom() < offset + rect.height() / 2)
            continue;
        place.id = m_shownIds.at(path.row);
        place.top = rect.top() - offset;
        place.anchored = true;
        break;
    }
    return place;
}

void TimelineViewController::keepReadingPlace(const ReadingPlace &place)
{
    if (!place.anchored)
        return;
    const qsizetype row = m_shownIds.indexOf(place.id);
    if (row >= 0) {
        const QRect rect = m_myView->rectForRowAtIndexPath(IndexPath{1, int(row)});
        m_myView->setContentOffset(QPoint(0, std::max(0, rect.top() - place.top)), false);
    }
}

void TimelineViewController::reloadTable()
{
    // A table not made yet is filled when the reply places it.
    if (!m_myView)
        return;
    const ReadingPlace place = readingPlace();
    m_shownIds.clear();
    m_shownIds.reserve(shownList().size());
    for (const QVariant &entry : shownList())
        m_shownIds.append(entryId(entry));
    m_shownGeneration = m_listGeneration;
    m_laidOutWidth = rowWidth();
    m_myView->reloadData();
    keepReadingPlace(place);
}

QString TimelineViewController::fontSizeSetting()
{
    return SettingsStore::standard().stringForKey(kFontSizeKey);
}

int TimelineViewController::rowWidth() const
{
    return paintedRowWidth(this, m_myView);
}

int TimelineViewController::paintedRowWidth(const QWidget *screen, const TableView *table)
{
    // The width the rows are painted at: the table's viewport. Before the
    // table is on screen, the window's width less what the table takes
    // from it (frame, scroll bar), which is what the viewport will have: the
    // list is then not measured a second time once the table shows.
    if (table && table->isVisible())
        return std::max(1, table->viewport()->width());
    const QWidget *window = screen->window();
    int width = window && window != screen ? window->width() : screen->width();
    if (table) {
        width -= 2 * table->frameWidth();
        if (table->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            width -= table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    }
    return width > 0 ? width : 320;
}

int TimelineViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return rowHeight(indexPath, false);
}

int TimelineViewController::estimatedHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return rowHeight(indexPath, true);
}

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

void TimelineViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Another tab was chosen; a pushed page (animated) keeps the badge.
    if (!animated)
        clearBadge();
}

void TimelineViewController::setPictureCache(std::shared_ptr<ProfileImageCache> cache)
{
    m_pictureCache = std::move(cache);
}

void TimelineViewController::removeMyViewFromScreen()
{
    if (m_myView)
        m_myView->hide();
    m_shownIds.clear();
}
