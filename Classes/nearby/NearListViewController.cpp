/*
 * Shows a near-by search's results as a table. Each row is one result map, filled into a reusable
 * SearchCell2 with its text, author, cached profile picture and time, and sized by measuring its
 * text in the current font. The results and the picture cache are passed in at construction;
 * viewDidLoad() builds the table and prepare() reloads it. Choosing a row opens the tweet page for
 * that result with the same picture cache.
 */
#include "NearListViewController.h"

#include <algorithm>

#include "ProfileImageCache.h"
#include "RecordValue.h"
#include "SearchCell2.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "TimelineRowHeight.h"
#include "TimelineViewController.h"

#include <QVBoxLayout>
#include <utility>

namespace {

const QString kFontSizeKey = QStringLiteral("fontSize");

} // namespace

NearListViewController::NearListViewController(
    SharedPictureCache profileImagesDic, QVariantList receivedSearch, QWidget *parent)
    : ViewController(parent)
    , m_profileImagesDic(std::move(profileImagesDic))
    , m_receivedSearch(std::move(receivedSearch))
{
}

void NearListViewController::viewDidLoad()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_myView = new TableView(this);
    m_myView->setDataSource(this);
    m_myView->setDelegate(this);
    layout->addWidget(m_myView);
    prepare();
}

void NearListViewController::prepare()
{
    // Before the view is loaded there is no table yet, so this does nothing.
    if (m_myView)
        m_myView->reloadData();
}

int NearListViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_receivedSearch.size());
}

TableViewCell *NearListViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<SearchCell2 *>(tableView->dequeueReusableCellWithIdentifier(SearchCell2::identifier()));
    if (!cell)
        cell = new SearchCell2(tableView);
    // value() gives an empty map for a row past the end, so such a row shows blank instead of
    // failing.
    const QVariantMap result = m_receivedSearch.value(indexPath.row).toMap();

    TimelineViewController::applyFontSizeSetting(cell);
    cell->setCellTweet(RecordValue::text(result.value(QStringLiteral("text"))));
    // A result without "from_user" gets a blank name and picture, so a reused cell keeps nothing
    // from its previous row.
    if (result.contains(QStringLiteral("from_user"))) {
        const QString author = RecordValue::text(result.value(QStringLiteral("from_user")));
        cell->setCellName(author);
        cell->setCellImage(m_profileImagesDic ? m_profileImagesDic->image(author) : QImage());
    } else {
        cell->setCellName(QString());
        cell->setCellImage(QImage());
    }
    cell->setCellDate(TimelineViewController::timeText(result.value(QStringLiteral("created_at"))));
    return cell;
}

int NearListViewController::rowWidth() const
{
    return TimelineViewController::paintedRowWidth(this, m_myView);
}

int NearListViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const QVariantMap result = m_receivedSearch.value(indexPath.row).toMap();
    const QString fontSize = SettingsStore::standard().stringForKey(kFontSizeKey);
    // Measured in the font the row paints with; the author is not measured:
    // 15 spaces stand for the name line.
    const int measured = TimelineRowHeight::measuredHeight(
        TimelineRowHeight::measuringText(
            RecordValue::text(result.value(QStringLiteral("text"))), TimelineRowHeight::anonymousName()),
        TimelineRowHeight::textFont(fontSize), rowWidth());
    // kRowBase is added to the measured text height, the sum is raised to at least kMinimum, and
    // one more pixel is added; so when kRowBase plus the measured height is below kMinimum, the
    // row is kMinimum + 1.
    return std::max(kRowBase + measured, TimelineRowHeight::kMinimum) + 1;
}

void NearListViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_receivedSearch.size())
        return;
    if (auto *cell = qobject_cast<TimelineCell *>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->startTimer();
    // The chosen result is kept in m_selectedDic and passed to the tweet page as a "search"
    // result.
    m_selectedDic = m_receivedSearch.at(indexPath.row).toMap();
    ScreenRouter::open(ScreenRouter::shared().tweetPage, tr("The tweet page"), this, QStringLiteral("search"),
        m_selectedDic, m_profileImagesDic);
    tableView->deselectRowAtIndexPath(indexPath, true);
}
