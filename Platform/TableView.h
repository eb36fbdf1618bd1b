#pragma once

#include "IndexPath.h"
#include "TableViewProtocols.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <map>
#include <vector>

class QPropertyAnimation;
class QTimer;

// A vertical list of rows in sections, in the handset's manner: cells are real
// child widgets of the viewport, made only for the rows on screen (and one row
// around them), and go back to a pool per reuse identifier when they scroll
// out. Row positions come from a prefix sum of the heights, computed by
// reloadData(); scrolling costs a binary search and the visible rows only.
//
// Coordinates named "content" are those of the whole list, with 0 at the top
// of the first row; contentOffset() is the content point at the viewport's
// top left corner.
class TableView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    // Neither is owned.
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate *delegate);

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);

    // Asks the data source and the delegate again for everything; keeps the
    // offset (as far as the new content allows) and the selection while it is
    // still in range. Rows well below the screen may be laid out with the
    // delegate's estimate for now (see TableViewDelegate).
    void reloadData();
    // Rows still laid out with an estimate.
    int estimatedRowCount() const { return m_estimatedCount; }
    // Asks the real height of every row still laid out with an estimate.
    void measureEstimatedRows();
    // Heights of these rows are asked again; those on screen are refilled.
    void reloadRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::None);
    // The data source has already removed (inserted) the rows; paths are in
    // the numbering before (after) the change. Inserted rows are measured
    // (or estimated) alone; the other rows keep their heights.
    void deleteRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::None);
    void insertRowsAtIndexPaths(const QList<IndexPath> &indexPaths, RowAnimation animation = RowAnimation::None);

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    // A pooled cell with that identifier, prepared for reuse, or null.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);

    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    // The cell on screen for that row, or null.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;

    QPoint contentOffset() const;
    void setContentOffset(const QPoint &offset, bool animated = false);
    QSize contentSize() const;
    void scrollToRowAtIndexPath(const IndexPath &indexPath, TableViewScrollPosition position, bool animated);

    QRect rectForRowAtIndexPath(const IndexPath &indexPath) const;
    // Invalid when no row is there.
    IndexPath indexPathForRowAtPoint(const QPoint &contentPoint) const;

    // Selection in code: no delegate call.
    void selectRowAtIndexPath(const IndexPath &indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated);
    // Invalid when nothing is selected.
    IndexPath indexPathForSelectedRow() const { return m_selected; }

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated);

signals:
    void contentOffsetChanged(const QPoint &offset);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    using Remap = IndexPath (*)(const IndexPath &, const QList<IndexPath> &);

    int totalRows() const { return int(m_offsets.size()) - 1; }
    int contentHeight() const { return m_offsets.back(); }
    int globalRow(const IndexPath &indexPath) const;
    IndexPath indexPathForGlobalRow(int row) const;
    int rowAtContentY(int y) const;
    int rowHeightAt(int row) const { return m_offsets[row + 1] - m_offsets[row]; }
    bool isInRange(const IndexPath &indexPath) const;
    int heightFor(const IndexPath &indexPath);
    bool canEdit(const IndexPath &indexPath);

    void rebuildLayout();
    int measuringLimit() const;
    // The height of a row laid out at `top`: its real one above the
    // measuring limit, the delegate's guess below it where there is one.
    int laidOutHeight(const IndexPath &indexPath, int top, int limit, bool &guessed);
    // Rows [from, from + run) of the current layout copied to row `to` of
    // new arrays, their offsets moved to follow offsets[to].
    void copyKeptRows(int from, int run, int to, std::vector<int> &offsets, std::vector<char> &estimated) const;
    // The rows holding guesses get their real heights a few at a time, once
    // the window is drawn.
    void measureGuessesAfterPaint();
    // Rows [from, to) asked for their real height where they hold an
    // estimate; rows above the viewport that change keep what is on screen
    // in place. True when a height changed.
    bool measureRows(int from, int to);
    void measureSomeEstimatedRows();
    void rebuildKeeping(const QList<IndexPath> &changed, Remap remap);
    // New rows put in among the laid-out ones, without asking the others
    // again; false when the data source does not match the insertion.
    bool spliceInsertedRows(const QList<IndexPath> &inserted);
    void updateScrollBars();
    void layoutCells();
    void placeCell(int row, TableViewCell *cell);
    TableViewCell *obtainCell(int row);
    void adoptCell(TableViewCell *cell);
    void enqueueCell(TableViewCell *cell);
    void cellDestroyed(QObject *object);
    void confirmationToggled(TableViewCell *cell, bool shown);
    void confirmDelete(TableViewCell *cell);
    void chooseRow(int row);
    void stopScrollAnimation();
    void moveSelection(int step);
    void clearPress();

    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    int m_rowHeight = 44;

    // m_sectionStart[s] is the global index of section s's first row, with
    // one more entry for the end; m_offsets[r] is the top of global row r,
    // with one more entry for the content height.
    std::vector<int> m_sectionStart{0};
    std::vector<int> m_offsets{0};
    // Rows laid out with an estimate (1) or their real height (0).
    std::vector<char> m_estimated;
    int m_estimatedCount = 0;
    int m_nextEstimated = 0;
    QTimer *m_measureTimer = nullptr;

    std::map<int, TableViewCell *> m_visible;
    QHash<QString, QList<TableViewCell *>> m_pool;
    QSet<TableViewCell *> m_known;

    IndexPath m_selected;
    bool m_editing = false;
    bool m_inLayout = false;
    bool m_reloadPending = false;

    int m_pressRow = -1;
    QPointF m_pressGlobal;
    int m_pressOffset = 0;
    bool m_pressActive = false;
    bool m_dragging = false;

    QPointer<QPropertyAnimation> m_scrollAnimation;
};
