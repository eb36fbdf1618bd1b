/*
 * Shows a scrolling list of rows in sections and lays out only the cells near the viewport, asking
 * a data source for counts and cells and a delegate for heights. Layout lives in two prefix-sum
 * arrays: m_sectionStart holds each section's first global row plus the total row count at the
 * end, and m_offsets holds each row's top plus the content height at the end. Rows below the first
 * screen may be laid out with the delegate's estimates, flagged in m_estimated, and get real
 * heights in batches on idle timer turns after the window's first paint, or at once when they come
 * on screen. Cells that leave the visible range go to pools keyed by reuse identifier; m_inLayout
 * stops reentry from data source calls and defers any reload until the layout pass ends.
 */
#include "TableView.h"

#include "FirstPaint.h"
#include "LoggingCategories.h"
#include "TableViewCell.h"
#include "ViewController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

// Defaults for the optional calls: one section, every row editable, and a delete commit that does
// nothing.
int TableViewDataSource::numberOfSectionsInTableView(TableView *)
{
    return 1;
}

bool TableViewDataSource::canEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

void TableViewDataSource::commitEditingStyle(TableView *, EditingStyle, const IndexPath &) {}

// Without an answer of its own the delegate gives the table's fixed row height.
int TableViewDelegate::heightForRowAtIndexPath(TableView *tableView, const IndexPath &)
{
    return tableView->rowHeight();
}

// A negative estimate means none, so the row is measured with its real height when it is laid out.
int TableViewDelegate::estimatedHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return -1;
}

void TableViewDelegate::didSelectRowAtIndexPath(TableView *, const IndexPath &) {}

void TableViewDelegate::willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}

namespace {

constexpr int kScrollStep = 20;
// Real heights asked per idle turn for rows laid out with an estimate.
constexpr int kMeasuredPerTurn = 24;

// Maps a row from the old numbering to the new one after deletion: a deleted row gives an invalid
// path, and each deleted row above it in the same section moves it up by one. Deleting rows 1 and
// 3 moves row 4 to row 2.
IndexPath pathAfterDeletion(const IndexPath &path, const QList<IndexPath> &deleted)
{
    int shift = 0;
    for (const IndexPath &d : deleted) {
        if (d.section != path.section)
            continue;
        if (d.row == path.row)
            return {};
        if (d.row < path.row)
            ++shift;
    }
    return {path.section, path.row - shift};
}

IndexPath pathAfterInsertion(const IndexPath &path, const QList<IndexPath> &inserted)
{
    // Inserted paths are in the new numbering: walk them in order, each one
    // at or above the row pushes it down by one.
    QList<int> rows;
    for (const IndexPath &i : inserted) {
        if (i.section == path.section)
            rows << i.row;
    }
    std::sort(rows.begin(), rows.end());
    int row = path.row;
    // The order matters because each insertion is compared with the row as already moved:
    // inserting rows 0 and 2 moves old row 1 first to 2 and then, as 2 is at or below it, to 3.
    for (int r : rows) {
        if (r <= row)
            ++row;
    }
    return {path.section, row};
}

// Invalid and repeated paths are dropped and the first-seen order is kept, so counts per section
// match the rows really changed.
QList<IndexPath> uniqueValid(const QList<IndexPath> &paths)
{
    QList<IndexPath> result;
    for (const IndexPath &p : paths) {
        if (p.isValid() && !result.contains(p))
            result << p;
    }
    return result;
}

} // namespace

TableView::TableView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kScrollStep);
    // The viewport's base colour is set to white, but it does not fill itself; paintEvent paints
    // the white background.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    // A single-shot timer with zero interval runs one measuring batch per turn of the event loop,
    // so a long list is measured without blocking input.
    m_measureTimer = new QTimer(this);
    m_measureTimer->setSingleShot(true);
    m_measureTimer->setInterval(0);
    connect(m_measureTimer, &QTimer::timeout, this, &TableView::measureSomeEstimatedRows);
}

TableView::~TableView()
{
    // The cells die with the viewport after this destructor; they must not
    // call back into the members that are gone by then.
    for (TableViewCell *cell : std::as_const(m_known))
        disconnect(cell, nullptr, this, nullptr);
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
}

void TableView::setRowHeight(int height)
{
    // Negative heights are stored as 0.
    m_rowHeight = qMax(0, height);
}

int TableView::numberOfSections() const
{
    // m_sectionStart always holds one entry more than there are sections, the last one being the
    // total row count.
    return int(m_sectionStart.size()) - 1;
}

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // The row count of a section is the difference of two neighbouring starts; an empty section
    // has equal starts.
    return m_sectionStart[section + 1] - m_sectionStart[section];
}

bool TableView::isInRange(const IndexPath &indexPath) const
{
    // Checked against the layout built at the last rebuild, not against what the data source
    // reports now.
    return indexPath.isValid() && indexPath.section < numberOfSections()
        && indexPath.row < numberOfRowsInSection(indexPath.section);
}

int TableView::globalRow(const IndexPath &indexPath) const
{
    if (!isInRange(indexPath))
        return -1;
    return m_sectionStart[indexPath.section] + indexPath.row;
}

IndexPath TableView::indexPathForGlobalRow(int row) const
{
    if (row < 0 || row >= totalRows())
        return {};
    // The last section that starts at or before the row; empty sections
    // share their start with the next one and are passed over.
    const auto end = m_sectionStart.end() - 1;
    // With starts 0, 3, 3, 5 (sections of 3, 0 and 2 rows), global row 3 finds the first start
    // above it at index 3, so it lies in section 2 at row 0 and the empty section 1 is passed
    // over.
    const auto it = std::upper_bound(m_sectionStart.begin(), end, row);
    const int section = int(it - m_sectionStart.begin()) - 1;
    return {section, row - m_sectionStart[section]};
}

int TableView::rowAtContentY(int y) const
{
    if (totalRows() <= 0 || y < 0 || y >= contentHeight())
        return -1;
    // The last row whose top is at or before y: with offsets 0, 40, 100, 130, y = 50 falls in row
    // 1. Rows of zero height share a top with the next row and are passed over; the bound keeps
    // the result inside the rows.
    const auto it = std::upper_bound(m_offsets.begin(), m_offsets.end() - 1, y);
    return qBound(0, int(it - m_offsets.begin()) - 1, totalRows() - 1);
}

int TableView::heightFor(const IndexPath &indexPath)
{
    // Negative answers count as 0 so offsets never decrease.
    const int h = m_delegate ? m_delegate->heightForRowAtIndexPath(this, indexPath) : m_rowHeight;
    return qMax(0, h);
}

bool TableView::canEdit(const IndexPath &indexPath)
{
    // Without a data source no row is editable.
    return m_dataSource && m_dataSource->canEditRowAtIndexPath(this, indexPath);
}

void TableView::rebuildLayout()
{
    // Negative section and row counts from the data source count as 0.
    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    m_sectionStart.assign(1, 0);
    m_sectionStart.reserve(size_t(sections) + 1);
    for (int s = 0; s < sections; ++s) {
        const int rows = qMax(0, m_dataSource->numberOfRowsInSection(this, s));
        m_sectionStart.push_back(m_sectionStart.back() + rows);
    }
    const int total = m_sectionStart.back();
    m_offsets.assign(1, 0);
    m_offsets.reserve(size_t(total) + 1);
    // Every flag starts cleared and is set only for a row laid out with an estimate.
    m_estimated.assign(size_t(total), 0);
    m_estimatedCount = 0;
    // Real heights for the screen shown; guesses below it where the delegate
    // has them, measured once the window is drawn.
    const int limit = measuringLimit();
    for (int s = 0; s < sections; ++s) {
        const int rows = m_sectionStart[s + 1] - m_sectionStart[s];
        for (int r = 0; r < rows; ++r) {
            bool guessed = false;
            const int h = laidOutHeight({s, r}, m_offsets.back(), limit, guessed);
            if (guessed) {
                // After one offset was pushed per row past the first 0, m_offsets.size() - 1 is
                // this row's global index.
                m_estimated[m_offsets.size() - 1] = 1;
                ++m_estimatedCount;
            }
            m_offsets.push_back(m_offsets.back() + h);
        }
    }
    // A new layout starts the idle measuring over from the first row, and any batch already due is
    // cancelled; a new one is scheduled after the window's paint.
    m_nextEstimated = 0;
    m_measureTimer->stop();
    measureGuessesAfterPaint();
}

int TableView::laidOutHeight(const IndexPath &indexPath, int top, int limit, bool &guessed)
{
    int h = -1;
    // The estimate is asked only for a row whose top is at or past the limit: with a limit of 800,
    // a row starting at 780 gets its real height and one at 800 gets the estimate, if the delegate
    // gives a non-negative one.
    if (top >= limit && m_delegate)
        h = m_delegate->estimatedHeightForRowAtIndexPath(this, indexPath);
    guessed = h >= 0;
    return guessed ? h : heightFor(indexPath);
}

void TableView::copyKeptRows(int from, int run, int to, std::vector<int> &offsets, std::vector<char> &estimated) const
{
    // Copies run kept rows from old row from to new row to, moving their bottoms by the difference
    // of the two tops; offsets[to] must already be set. Old row 5 with top 200 copied to new row 6
    // with top 244 adds 44 to each copied bottom.
    const int shift = offsets[size_t(to)] - m_offsets[size_t(from)];
    std::transform(m_offsets.begin() + from + 1, m_offsets.begin() + from + run + 1, offsets.begin() + to + 1,
        [shift](int offset) { return offset + shift; });
    std::copy(m_estimated.begin() + from, m_estimated.begin() + from + run, estimated.begin() + to);
}

void TableView::measureGuessesAfterPaint()
{
    // Nothing to measure, so no callback is asked for; the callback checks again because the
    // guesses may have been measured by the time it runs.
    if (m_estimatedCount == 0)
        return;
    FirstPaint::whenWindowPainted(this, [this] {
        if (m_estimatedCount > 0)
            m_measureTimer->start();
    });
}

int TableView::measuringLimit() const
{
    // The viewport may not have its final size yet (a list filled before its
    // window is shown): it will not be taller than the window, whose bars
    // also leave room for a first row scrolled out of sight.
    const int screen = qMax(viewport()->height(), window()->height());
    // The limit follows the scroll position: at value 300 with a 600-pixel window, rows that start
    // above 900 get real heights.
    return verticalScrollBar()->value() + screen;
}

bool TableView::measureRows(int from, int to)
{
    // The range is clamped to the rows that exist, so callers may pass a range that runs past
    // either end.
    from = qMax(from, 0);
    to = qMin(to, totalRows());
    std::vector<std::pair<int, int>> changes; // row, real height
    for (int row = from; row < to; ++row) {
        // Each flagged row in range loses its flag and is asked for its real height; only heights
        // that differ from the laid-out one are recorded, and the result tells whether any did.
        if (!m_estimated[size_t(row)])
            continue;
        m_estimated[size_t(row)] = 0;
        --m_estimatedCount;
        const int h = heightFor(indexPathForGlobalRow(row));
        if (h != rowHeightAt(row))
            changes.emplace_back(row, h);
    }
    if (changes.empty())
        return false;

    // Heights from the first changed row on, then their sums again.
    const int first = changes.front().first;
    const int top = verticalScrollBar()->value();
    int shiftAbove = 0;
    std::vector<int> heights;
    // The current heights are read from m_offsets before they are rewritten, since rowHeightAt
    // derives them from neighbouring offsets.
    heights.reserve(size_t(totalRows() - first));
    for (int row = first; row < totalRows(); ++row)
        heights.push_back(rowHeightAt(row));
    for (const auto &[row, h] : changes) {
        // A row that ends at or above the scroll position and changes height would move everything
        // on screen; the scroll value is moved by the same amount to keep it still. A row above
        // the top growing from an estimated 44 to 60 moves the value down by 16.
        if (m_offsets[size_t(row) + 1] <= top)
            shiftAbove += h - heights[size_t(row - first)];
        heights[size_t(row - first)] = h;
    }
    // The sums are rebuilt from the first changed row down to the end; rows above it keep their
    // offsets.
    for (int row = first; row < totalRows(); ++row)
        m_offsets[size_t(row) + 1] = m_offsets[size_t(row)] + heights[size_t(row - first)];

    // The range is updated first so that the new scroll value is not clamped to the old maximum.
    updateScrollBars();
    if (shiftAbove != 0)
        verticalScrollBar()->setValue(top + shiftAbove);
    return true;
}

void TableView::measureSomeEstimatedRows()
{
    int row = m_nextEstimated;
    int asked = 0;
    // Walks on from where the last batch stopped until 24 flagged rows have been counted, then
    // measures exactly that span and moves the start past it.
    while (row < totalRows() && asked < kMeasuredPerTurn) {
        if (m_estimated[size_t(row)])
            ++asked;
        ++row;
    }
    const int from = m_nextEstimated;
    m_nextEstimated = row;
    if (measureRows(from, row))
        layoutCells();
    // Another batch is queued for the next idle turn while any estimate is left.
    if (m_estimatedCount > 0)
        m_measureTimer->start();
}

void TableView::measureEstimatedRows()
{
    // Measures every estimate at once instead of in batches, and marks the idle walk as finished.
    m_measureTimer->stop();
    if (m_estimatedCount > 0 && measureRows(0, totalRows()))
        layoutCells();
    m_nextEstimated = totalRows();
}

void TableView::reloadData()
{
    if (m_inLayout) {
        // Asked from inside a data source call: done once that is over.
        m_reloadPending = true;
        return;
    }
    // Every visible cell goes back to its pool or is deleted; layoutCells asks the data source for
    // fresh ones.
    for (const auto &[row, cell] : m_visible)
        enqueueCell(cell);
    m_visible.clear();
    rebuildLayout();
    // A selection beyond the new rows is cleared.
    if (!isInRange(m_selected))
        m_selected = {};
    updateScrollBars();
    layoutCells();
    viewport()->update();
}

void TableView::rebuildKeeping(const QList<IndexPath> &changed, Remap remap)
{
    if (m_inLayout) {
        m_reloadPending = true;
        return;
    }
    QList<QPair<IndexPath, TableViewCell *>> kept;
    // The old paths are taken before rebuildLayout, which replaces the section starts they are
    // computed from.
    for (const auto &[row, cell] : m_visible)
        kept.append({indexPathForGlobalRow(row), cell});
    m_visible.clear();
    const IndexPath selected = m_selected;

    rebuildLayout();

    for (const auto &[path, cell] : std::as_const(kept)) {
        const int row = globalRow(remap(path, changed));
        // A cell keeps its place only when its mapped row exists and is not taken yet; a deleted
        // row's cell, or a second cell for the same row, goes to the pool.
        if (row < 0 || m_visible.contains(row)) {
            enqueueCell(cell);
        } else {
            m_visible[row] = cell;
            // A cell still drawn as selected whose row is no longer the selection is cleared
            // without animation.
            if (cell->isSelected() && remap(selected, changed) != indexPathForGlobalRow(row))
                cell->setSelected(false, false);
        }
    }
    m_selected = selected.isValid() ? remap(selected, changed) : IndexPath();
    if (!isInRange(m_selected))
        m_selected = {};
    updateScrollBars();
    layoutCells();
    viewport()->update();
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation)
{
    Q_UNUSED(animation);
    if (m_inLayout) {
        m_reloadPending = true;
        return;
    }
    bool heightsChanged = false;
    for (const IndexPath &path : indexPaths) {
        const int row = globalRow(path);
        if (row < 0)
            continue;
        // Each valid row gets a fresh real height and loses any estimate flag; a change moves
        // every later offset by the difference, so row 2 going from 44 to 60 adds 16 to all
        // offsets below it.
        const int h = heightFor(path);
        if (m_estimated[size_t(row)]) {
            m_estimated[size_t(row)] = 0;
            --m_estimatedCount;
        }
        if (h != rowHeightAt(row)) {
            heightsChanged = true;
            const int delta = h - rowHeightAt(row);
            for (size_t i = size_t(row) + 1; i < m_offsets.size(); ++i)
                m_offsets[i] += delta;
        }
        const auto it = m_visible.find(row);
        if (it != m_visible.end()) {
            // The row's cell is dropped so that layoutCells asks the data source for the row
            // again.
            enqueueCell(it->second);
            m_visible.erase(it);
        }
    }
    if (heightsChanged)
        updateScrollBars();
    layoutCells();
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation)
{
    Q_UNUSED(animation);
    const QList<IndexPath> deleted = uniqueValid(indexPaths);
    // The check against the data source's counts only logs; the rows are laid out afresh from the
    // data source either way.
    if (m_dataSource && m_dataSource->numberOfSectionsInTableView(this) == numberOfSections()) {
        for (int s = 0; s < numberOfSections(); ++s) {
            const auto gone
                = std::count_if(deleted.begin(), deleted.end(), [s](const IndexPath &p) { return p.section == s; });
            if (m_dataSource->numberOfRowsInSection(this, s) != numberOfRowsInSection(s) - gone)
                qCWarning(lcPlatform, "TableView: rows deleted from section %d do not match the data source", s);
        }
    }
    rebuildKeeping(deleted, &pathAfterDeletion);
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation)
{
    Q_UNUSED(animation);
    const QList<IndexPath> inserted = uniqueValid(indexPaths);
    // Inside a layout pass the splice is skipped; rebuildKeeping then only marks a reload for the
    // end of that pass.
    if (!m_inLayout && spliceInsertedRows(inserted))
        return;
    rebuildKeeping(inserted, &pathAfterInsertion);
}

bool TableView::spliceInsertedRows(const QList<IndexPath> &inserted)
{
    // Only when the data source holds exactly the rows inserted more;
    // anything else is laid out afresh.
    const int sections = numberOfSections();
    if (!m_dataSource || m_dataSource->numberOfSectionsInTableView(this) != sections)
        return false;
    std::vector<std::vector<int>> rowsBySection(size_t(sections > 0 ? sections : 0));
    for (const IndexPath &path : inserted) {
        // An insertion into a section the table does not have yet makes the splice give up.
        if (path.section >= sections)
            return false;
        rowsBySection[size_t(path.section)].push_back(path.row);
    }
    std::vector<int> newStart{0};
    for (int s = 0; s < sections; ++s) {
        auto &rows = rowsBySection[size_t(s)];
        std::sort(rows.begin(), rows.end());
        const int count = numberOfRowsInSection(s) + int(rows.size());
        // The data source must report exactly the old rows plus the inserted ones, and no inserted
        // row may lie past the section's end: 5 rows with insertions at 1 and 6 need a count of 7.
        if (m_dataSource->numberOfRowsInSection(this, s) != count || (!rows.empty() && rows.back() >= count))
            return false;
        newStart.push_back(newStart.back() + count);
    }

    // The rows kept take their heights along, a run at a time (a long list
    // costs a copy, not a question per row); the new ones are measured down
    // to the measuring limit and estimated below it, as in a reload.
    const int total = newStart.back();
    const int limit = measuringLimit();
    std::vector<int> offsets(size_t(total) + 1, 0);
    std::vector<char> estimated(size_t(total), 0);
    // The count starts from the old one because kept rows bring their flags along; new rows laid
    // out with an estimate add to it.
    int estimatedCount = m_estimatedCount;
    int to = 0; // the next new global row
    for (int s = 0; s < sections; ++s) {
        int oldRow = m_sectionStart[size_t(s)];
        const int oldEnd = m_sectionStart[size_t(s) + 1];
        // r counts rows of the section in the new numbering, so insertedRow - r is the number of
        // kept rows before the next insertion. With old rows 0 to 4 and insertions 1 and 6: one
        // kept row, new row 1, four kept rows, new row 6, and no tail left.
        int r = 0;
        for (const int insertedRow : rowsBySection[size_t(s)]) {
            // The kept rows before this one.
            const int run = insertedRow - r;
            copyKeptRows(oldRow, run, to, offsets, estimated);
            oldRow += run;
            to += run;
            r = insertedRow;
            bool guessed = false;
            // A new row is measured or estimated at its new top against the same limit as in a
            // full layout.
            const int h = laidOutHeight({s, r}, offsets[size_t(to)], limit, guessed);
            if (guessed) {
                estimated[size_t(to)] = 1;
                ++estimatedCount;
            }
            offsets[size_t(to) + 1] = offsets[size_t(to)] + h;
            ++to;
            ++r;
        }
        const int run = oldEnd - oldRow;
        copyKeptRows(oldRow, run, to, offsets, estimated);
        to += run;
    }

    // The cells on screen go with their rows.
    std::vector<std::pair<IndexPath, TableViewCell *>> kept;
    kept.reserve(m_visible.size());
    for (const auto &[row, cell] : m_visible)
        kept.emplace_back(pathAfterInsertion(indexPathForGlobalRow(row), inserted), cell);
    m_sectionStart = std::move(newStart);
    m_visible.clear();
    for (const auto &[path, cell] : kept)
        m_visible[m_sectionStart[size_t(path.section)] + path.row] = cell;
    // The selection moves with its row, so the selected cell, which stays with its row, still
    // matches.
    if (m_selected.isValid())
        m_selected = pathAfterInsertion(m_selected, inserted);
    m_offsets = std::move(offsets);
    m_estimated = std::move(estimated);
    m_estimatedCount = estimatedCount;
    // Idle measuring starts again from the first row, since new estimates may lie anywhere.
    m_nextEstimated = 0;
    measureGuessesAfterPaint();
    updateScrollBars();
    layoutCells();
    viewport()->update();
    return true;
}

void TableView::updateScrollBars()
{
    QScrollBar *bar = verticalScrollBar();
    const int viewportHeight = viewport()->height();
    // The scroll range is the content height less the viewport height, and 0 when everything fits;
    // the page step is never below 1.
    bar->setRange(0, qMax(0, contentHeight() - viewportHeight));
    bar->setPageStep(qMax(1, viewportHeight));
    bar->setSingleStep(kScrollStep);
}

void TableView::layoutCells()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    int first = -1;
    int last = -1;
    // Rows that come on screen with an estimate are measured first; that may
    // change which rows are on screen, so again until none is left.
    for (bool measured = true; measured;) {
        const int top = verticalScrollBar()->value();
        const int bottom = top + viewport()->height();
        first = last = -1;
        if (totalRows() > 0 && top < contentHeight()) {
            // One extra row above and one below the screen are laid out: at top 100 with 44-pixel
            // rows and a 300-pixel viewport, row 2 is at the top and row 9 at the bottom, so rows
            // 1 to 10 are placed.
            first = qMax(0, rowAtContentY(qMax(0, top)) - 1);
            // When the bottom edge is at or past the end of the content, the last row is taken
            // directly, as rowAtContentY gives -1 there.
            const int lastOnScreen = bottom >= contentHeight() ? totalRows() - 1 : rowAtContentY(bottom - 1);
            last = qMin(totalRows() - 1, lastOnScreen + 1);
        }
        // Measuring may change heights and so the rows on screen; the range is worked out again
        // until a pass measures nothing.
        measured = m_estimatedCount > 0 && first >= 0 && measureRows(first, last + 1);
    }
    // Rows that left the window go back to the pool.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // With no rows on screen first and last are -1, so every cell goes back to the pool and
        // none is placed.
        if (it->first < first || it->first > last) {
            enqueueCell(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row >= 0 && row <= last; ++row) {
        auto it = m_visible.find(row);
        TableViewCell *cell = it != m_visible.end() ? it->second : obtainCell(row);
        if (it == m_visible.end())
            m_visible[row] = cell;
        placeCell(row, cell);
    }
    m_inLayout = false;
    // A reload asked for from data source calls during this pass runs now, after the flag is
    // cleared, so it is not deferred again.
    if (m_reloadPending) {
        m_reloadPending = false;
        reloadData();
    }
}

void TableView::placeCell(int row, TableViewCell *cell)
{
    // Cells sit in viewport coordinates: the row's content top less the scroll value, across the
    // full viewport width.
    const QRect geometry(0, m_offsets[row] - verticalScrollBar()->value(), viewport()->width(), rowHeightAt(row));
    if (cell->geometry() != geometry)
        cell->setGeometry(geometry);
    cell->followParentUpdates();
    if (cell->isHidden())
        cell->show();
}

TableViewCell *TableView::obtainCell(int row)
{
    const IndexPath path = indexPathForGlobalRow(row);
    TableViewCell *cell = m_dataSource ? m_dataSource->cellForRowAtIndexPath(this, path) : nullptr;
    if (!cell) {
        qCWarning(lcPlatform, "TableView: the data source gave no cell for section %d row %d", path.section, path.row);
        // A missing cell is logged and replaced by a default cell so the row still shows.
        cell = new TableViewCell(TableViewCellStyle::Default, QString(), viewport());
    }
    // A data source that keeps its own cells may hand out one that still
    // stands at another row, or one that lies in the pool.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        if (it->second == cell) {
            m_visible.erase(it);
            break;
        }
    }
    const auto pool = m_pool.find(cell->reuseIdentifier());
    if (pool != m_pool.end())
        pool->removeOne(cell);

    adoptCell(cell);
    // Editing controls appear only for rows the data source lets be edited.
    cell->setEditing(m_editing && canEdit(path), false);
    // A press that is still held keeps its highlight through a reload.
    cell->setHighlighted(m_pressActive && !m_dragging && !m_editing && row == m_pressRow, false);
    // The selected look comes from the table's selection, not from what the cell showed before.
    cell->setSelected(path == m_selected, false);
    if (m_delegate)
        m_delegate->willDisplayCell(this, cell, path);
    return cell;
}

void TableView::adoptCell(TableViewCell *cell)
{
    // Connections are made once per cell and m_known records which cells have them; the destroyed
    // handler takes the cell out of the visible map and every pool so neither keeps a pointer to
    // it.
    if (!m_known.contains(cell)) {
        m_known.insert(cell);
        connect(cell, &QObject::destroyed, this, [this, cell] {
            m_known.remove(cell);
            for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
                if (it->second == cell) {
                    m_visible.erase(it);
                    break;
                }
            }
            for (auto &list : m_pool)
                list.removeOne(cell);
        });
        connect(cell, &TableViewCell::deleteConfirmationToggled, this,
            [this, cell](bool shown) { confirmationToggled(cell, shown); });
        connect(cell, &TableViewCell::deleteConfirmed, this, [this, cell] { confirmDelete(cell); });
    }
    // Cells made by the data source are moved onto the viewport if they were created elsewhere.
    if (cell->parentWidget() != viewport())
        cell->setParent(viewport());
}

void TableView::enqueueCell(TableViewCell *cell)
{
    cell->hide();
    // A cell without a reuse identifier cannot be handed out again, so it is deleted later instead
    // of pooled; a pool never holds the same cell twice.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();
        return;
    }
    QList<TableViewCell *> &pool = m_pool[cell->reuseIdentifier()];
    if (!pool.contains(cell))
        pool.append(cell);
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    const auto it = m_pool.find(identifier);
    if (it == m_pool.end() || it->isEmpty())
        return nullptr;
    // The cell enqueued last is handed out first and reset with prepareForReuse; an empty or
    // unknown pool gives null, so the data source makes a new cell.
    TableViewCell *cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    // The visible map is ordered by global row, so cells come out top to bottom.
    for (const auto &[row, cell] : m_visible)
        cells << cell;
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> paths;
    for (const auto &[row, cell] : m_visible)
        paths << indexPathForGlobalRow(row);
    return paths;
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    // A path outside the layout gives row -1, which is never in the map, so the answer is null.
    const auto it = m_visible.find(globalRow(indexPath));
    return it != m_visible.end() ? it->second : nullptr;
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (const auto &[row, visible] : m_visible) {
        if (visible == cell)
            return indexPathForGlobalRow(row);
    }
    return {};
}

QPoint TableView::contentOffset() const
{
    return {0, verticalScrollBar()->value()};
}

void TableView::stopScrollAnimation()
{
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
}

void TableView::setContentOffset(const QPoint &offset, bool animated)
{
    stopScrollAnimation();
    QScrollBar *bar = verticalScrollBar();
    // The target is clamped to the scroll range: with a maximum of 500, a requested 700 scrolls to
    // 500.
    const int target = qBound(bar->minimum(), offset.y(), bar->maximum());
    // No animation when animations are off or the list is already there; each animated step
    // changes the scroll value and so runs scrollContentsBy and a layout pass.
    if (animated && ViewController::animationsEnabled() && target != bar->value()) {
        auto *animation = new QPropertyAnimation(bar, "value", this);
        animation->setDuration(ViewController::animationDuration());
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(bar->value());
        animation->setEndValue(target);
        m_scrollAnimation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    bar->setValue(target);
}

QSize TableView::contentSize() const
{
    return {viewport()->width(), contentHeight()};
}

QRect TableView::rectForRowAtIndexPath(const IndexPath &indexPath) const
{
    const int row = globalRow(indexPath);
    if (row < 0)
        return {};
    return {0, m_offsets[row], viewport()->width(), rowHeightAt(row)};
}

IndexPath TableView::indexPathForRowAtPoint(const QPoint &contentPoint) const
{
    return indexPathForGlobalRow(rowAtContentY(contentPoint.y()));
}

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, TableViewScrollPosition position, bool animated)
{
    // The place of a row is exact once every row above it has its height.
    if (m_estimatedCount > 0 && globalRow(indexPath) >= 0)
        measureRows(0, globalRow(indexPath) + 1);
    const QRect rect = rectForRowAtIndexPath(indexPath);
    if (rect.isNull())
        return;
    const int viewHeight = viewport()->height();
    const int current = contentOffset().y();
    int y = current;
    // Results are clamped later in setContentOffset. With a row at 400 of height 44 and a
    // 300-pixel viewport, Top gives 400, Middle 400 + 22 - 150 = 272 and Bottom 144.
    switch (position) {
    case TableViewScrollPosition::Top:
        y = rect.top();
        break;
    case TableViewScrollPosition::Middle:
        y = rect.top() + rect.height() / 2 - viewHeight / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = rect.top() + rect.height() - viewHeight;
        break;
    case TableViewScrollPosition::None:
        // Just enough to bring the row on screen.
        if (rect.top() < current)
            y = rect.top();
        else if (rect.top() + rect.height() > current + viewHeight)
            y = rect.top() + rect.height() - viewHeight;
        // A row already fully on screen leaves the offset where it is.
        break;
    }
    setContentOffset({0, y}, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated, TableViewScrollPosition position)
{
    // The old selected cell is cleared first, so only one row ever shows as selected.
    if (m_selected.isValid() && m_selected != indexPath) {
        if (TableViewCell *old = cellForRowAtIndexPath(m_selected))
            old->setSelected(false, animated);
    }
    // A path outside the rows clears the selection; the delegate is not told in either case.
    m_selected = isInRange(indexPath) ? indexPath : IndexPath();
    if (!m_selected.isValid())
        return;
    if (TableViewCell *cell = cellForRowAtIndexPath(m_selected))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(m_selected, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    // The highlight goes as well as the selected look, so a row chosen by a tap returns to plain;
    // the selection is cleared only when it is this row.
    if (TableViewCell *cell = cellForRowAtIndexPath(indexPath)) {
        cell->setHighlighted(false, animated);
        cell->setSelected(false, animated);
    }
    if (indexPath == m_selected)
        m_selected = {};
}

void TableView::setEditing(bool editing, bool animated)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Switching mode drops any press in progress so no highlight or pending choice is left over.
    clearPress();
    for (const auto &[row, cell] : m_visible) {
        cell->setHighlighted(false, false);
        // Rows the data source marks as not editable stay out of editing.
        cell->setEditing(editing && canEdit(indexPathForGlobalRow(row)), animated);
    }
}

void TableView::confirmationToggled(TableViewCell *cell, bool shown)
{
    if (!shown)
        return;
    // One row offers "Delete" at a time.
    for (const auto &[row, other] : m_visible) {
        if (other != cell)
            other->setShowsDeleteConfirmation(false);
    }
}

void TableView::confirmDelete(TableViewCell *cell)
{
    // A cell not on screen has no path and its confirmation is ignored; the offer is taken back
    // before the data source is told to delete the row.
    const IndexPath path = indexPathForCell(cell);
    if (!path.isValid() || !m_dataSource)
        return;
    cell->setShowsDeleteConfirmation(false);
    m_dataSource->commitEditingStyle(this, EditingStyle::Delete, path);
}

void TableView::chooseRow(int row)
{
    const IndexPath path = indexPathForGlobalRow(row);
    if (!path.isValid())
        return;
    // The row becomes the selection without scrolling, its highlight from the press is cleared,
    // and only then is the delegate told.
    selectRowAtIndexPath(path, false, TableViewScrollPosition::None);
    if (TableViewCell *cell = cellForRowAtIndexPath(path))
        cell->setHighlighted(false, false);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, path);
}

void TableView::scrollContentsBy(int, int)
{
    // The scroll deltas are not used: layoutCells places every cell from the scroll bar's current
    // value.
    layoutCells();
    viewport()->update();
    emit contentOffsetChanged(contentOffset());
}

void TableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    layoutCells();
}

void TableView::paintEvent(QPaintEvent *)
{
    // The cells paint themselves; below the last row the empty rows show
    // their separators, as on the handset.
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    const int step = qMax(m_rowHeight, 1);
    const int endOfRows = contentHeight() - verticalScrollBar()->value();
    // When the rows reach the bottom of the viewport, no filler lines are drawn.
    if (endOfRows >= viewport()->height())
        return;
    painter.setPen(QColor(0xe0, 0xe0, 0xe0));
    // Filler separators are drawn every row height below the last row: rows ending at 200 with a
    // height of 44 give lines at 243, 287 and so on.
    for (int y = qMax(endOfRows, 0) + step - 1; y < viewport()->height(); y += step)
        painter.drawLine(0, y, viewport()->width(), y);
}

void TableView::clearPress()
{
    if (m_pressRow >= 0) {
        const auto it = m_visible.find(m_pressRow);
        if (it != m_visible.end())
            it->second->setHighlighted(false, false);
    }
    m_pressRow = -1;
    m_pressActive = false;
    m_dragging = false;
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    stopScrollAnimation();
    clearPress();
    m_pressActive = true;
    // The press point and scroll value are kept so a drag can scroll relative to where it started.
    m_pressGlobal = event->globalPosition();
    m_pressOffset = contentOffset().y();
    const int contentY = event->position().toPoint().y() + m_pressOffset;
    m_pressRow = rowAtContentY(contentY);
    if (m_editing) {
        // A press beside the offered "Delete" button takes the offer back.
        bool offered = false;
        for (const auto &[row, cell] : m_visible) {
            if (cell->showsDeleteConfirmation()) {
                cell->setShowsDeleteConfirmation(false);
                offered = true;
            }
        }
        // A press that only dismissed a delete offer chooses no row; any press while editing
        // returns without highlighting a row.
        if (offered)
            m_pressRow = -1;
        return;
    }
    const auto it = m_visible.find(m_pressRow);
    if (it != m_visible.end())
        it->second->setHighlighted(true, false);
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressActive) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Global positions keep the drag distance correct while the content moves under the pointer.
    const QPointF delta = event->globalPosition() - m_pressGlobal;
    if (!m_dragging && qAbs(delta.y()) >= QApplication::startDragDistance()) {
        // A drag scrolls the list like a finger would, and is no choice.
        clearPress();
        // clearPress resets every flag; the press is made active again as a drag so later moves
        // keep scrolling until release.
        m_pressActive = true;
        m_dragging = true;
    }
    if (m_dragging)
        verticalScrollBar()->setValue(m_pressOffset - qRound(delta.y()));
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressActive) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const int pressed = m_pressRow;
    const bool dragged = m_dragging;
    const int contentY = event->position().toPoint().y() + contentOffset().y();
    clearPress();
    // A row is chosen only by a release over the row that was pressed, after no drag and outside
    // editing.
    if (!dragged && !m_editing && pressed >= 0 && rowAtContentY(contentY) == pressed)
        chooseRow(pressed);
}

void TableView::moveSelection(int step)
{
    const int total = totalRows();
    if (total <= 0)
        return;
    int row = globalRow(m_selected);
    if (row < 0) {
        // With no selection the first key picks the first visible row at or after the row at the
        // top, or row 0 when none is visible.
        const auto first = m_visible.lower_bound(rowAtContentY(contentOffset().y()));
        row = first != m_visible.end() ? first->first : 0;
    } else {
        row = qBound(0, row + step, total - 1);
    }
    const IndexPath path = indexPathForGlobalRow(row);
    selectRowAtIndexPath(path, false, TableViewScrollPosition::None);
    // Scrolls only as far as needed to bring the new row on screen.
    scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
}

void TableView::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up:
        moveSelection(-1);
        break;
    case Qt::Key_Down:
        moveSelection(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selected.isValid() && !m_editing)
            chooseRow(globalRow(m_selected));
        break;
    case Qt::Key_PageUp:
        setContentOffset({0, bar->value() - bar->pageStep()}, false);
        break;
    case Qt::Key_PageDown:
        setContentOffset({0, bar->value() + bar->pageStep()}, false);
        break;
    case Qt::Key_Home:
        setContentOffset({0, 0}, false);
        break;
    case Qt::Key_End:
        setContentOffset({0, bar->maximum()}, false);
        break;
    default:
        // Keys not handled here go to the scroll area, and only the handled ones are accepted
        // below.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}
