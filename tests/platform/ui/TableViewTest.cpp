/*
 * Tests the table view through one ListSource that acts as both data source and delegate. It
 * records every cell fill, height query, selection and edit commit, so tests can count exactly
 * what the table asked for. The tests cover cell reuse with a bounded number of widgets, row
 * heights from the delegate, estimated heights that are replaced by real ones on idle, reloading,
 * inserting and deleting rows, selection by mouse and keyboard, deletion in editing mode, and
 * clamping of the scroll offset. Each test first calls show(), which installs the source, sizes
 * the table, shows it and reloads.
 */
#include "UiTesting.h"

#include "TableView.h"
#include "TableViewCell.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <functional>

namespace {

// Reports each prepareForReuse through a counter it does not own, after the base class has reset
// the cell.
class CountingCell : public TableViewCell
{
public:
    CountingCell(const QString &identifier, QWidget *parent, int *reuses)
        : TableViewCell(TableViewCellStyle::Default, identifier, parent)
        , m_reuses(reuses)
    {
    }
    void prepareForReuse() override
    {
        TableViewCell::prepareForReuse();
        ++*m_reuses;
    }

private:
    // Points at ListSource::reuses; the source is declared before the table in the fixture, so it
    // outlives every cell.
    int *m_reuses;
};

// A list of texts in sections; each row's cell shows its text.
class ListSource : public TableViewDataSource, public TableViewDelegate
{
public:
    // One string list per section, one string per row; the string is also the cell's text.
    QList<QStringList> sections;
    // When empty, heightForRowAtIndexPath falls back to the delegate's default.
    std::function<int(const IndexPath &)> height;
    // When empty, the delegate's default estimate is used.
    std::function<int(const IndexPath &)> estimate;
    // By default every row shares one identifier, so all cells come from one reuse pool.
    std::function<QString(const IndexPath &)> identifier = [](const IndexPath &) { return QStringLiteral("Row"); };
    bool editable = true;

    // created counts new cell widgets, and reuses counts prepareForReuse calls.
    int created = 0;
    int reuses = 0;
    int heightCalls = 0;
    QList<IndexPath> filled;
    QList<IndexPath> chosen;
    QList<IndexPath> committed;

    // Gives texts "0" up to count-1; the estimated-height tests read the text back as the row's
    // original number.
    static QStringList numbered(int count)
    {
        QStringList rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows << QString::number(i);
        return rows;
    }

    int numberOfSectionsInTableView(TableView *) override { return int(sections.size()); }
    int numberOfRowsInSection(TableView *, int section) override { return int(sections[section].size()); }
    // Records every fill. It dequeues by the row's identifier and makes a new counted cell only
    // when the pool is empty. It then checks that the dequeued cell carries the identifier it was
    // asked for.
    TableViewCell *cellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        filled << path;
        const QString id = identifier(path);
        auto *cell = table->dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            cell = new CountingCell(id, table, &reuses);
            ++created;
        }
        EXPECT_EQ(cell->reuseIdentifier(), id);
        cell->textLabel()->setText(sections[path.section][path.row]);
        return cell;
    }
    bool canEditRowAtIndexPath(TableView *, const IndexPath &) override { return editable; }
    // Records every commit whatever its style, but only Delete changes anything. The model row
    // goes first, so the table's next row count already agrees with it.
    void commitEditingStyle(TableView *table, EditingStyle style, const IndexPath &path) override
    {
        committed << path;
        if (style != EditingStyle::Delete)
            return;
        sections[path.section].removeAt(path.row);
        table->deleteRowsAtIndexPaths({path}, RowAnimation::Fade);
    }
    // Counts every height query, including those answered by the default.
    int heightForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        ++heightCalls;
        return height ? height(path) : TableViewDelegate::heightForRowAtIndexPath(table, path);
    }
    int estimatedHeightForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        return estimate ? estimate(path) : TableViewDelegate::estimatedHeightForRowAtIndexPath(table, path);
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &path) override { chosen << path; }
};

class TableViewTest : public UiTest
{
protected:
    // The vertical scroll bar is off, so the viewport keeps the full 320 width that row rectangles
    // use.
    void show(QList<QStringList> sections)
    {
        source.sections = std::move(sections);
        table.setDataSource(&source);
        table.setDelegate(&source);
        table.resize(320, 440);
        table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        showWindow(&table);
        // showWindow resizes to 320×480, so the 440 height is set again afterwards.
        table.resize(320, 440);
        table.reloadData();
    }

    QString textAt(const IndexPath &path) const
    {
        TableViewCell *cell = table.cellForRowAtIndexPath(path);
        return cell ? cell->textLabel()->text() : QStringLiteral("<none>");
    }

    QPoint viewportPointOf(const IndexPath &path) const
    {
        // Row rectangles are in content coordinates; subtracting the offset gives the viewport
        // point for a click.
        return table.rectForRowAtIndexPath(path).center() - table.contentOffset();
    }

    // Counts every cell widget under the viewport, hidden or waiting for reuse, so it bounds the
    // total number made, not only the visible ones.
    int cellWidgets() const { return int(table.viewport()->findChildren<TableViewCell *>().size()); }

    ListSource source;
    TableView table;
};

TEST_F(TableViewTest, TenThousandRowsMakeCellsOnlyForTheVisibleOnes)
{
    show({ListSource::numbered(10000)});
    // 440 / 44 = 10 rows on screen, plus one row of margin below.
    const int bound = 440 / 44 + 3;
    // With the default height of 44, the content is 440000 pixels high.
    EXPECT_EQ(table.contentSize().height(), 10000 * 44);
    EXPECT_LE(cellWidgets(), bound);
    EXPECT_LE(source.created, bound);
    EXPECT_EQ(textAt({0, 0}), "0");
    // Row 500 is far off screen and has no cell.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 500}), nullptr);

    // Down to the end: the last row is there, at the bottom edge.
    table.setContentOffset({0, table.contentSize().height()});
    // An offset past the end is clamped to the content height minus the viewport height.
    EXPECT_EQ(table.contentOffset().y(), 10000 * 44 - table.viewport()->height());
    TableViewCell *last = table.cellForRowAtIndexPath({0, 9999});
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->textLabel()->text(), "9999");
    EXPECT_EQ(last->geometry().bottom() + 1, table.viewport()->height());
    EXPECT_TRUE(last->isVisible());

    // All the way through, a screen at a time: the cells are reused, never
    // more of them than fit.
    for (int y = 0; y < table.contentSize().height(); y += 397)
        table.setContentOffset({0, y});
    EXPECT_LE(source.created, bound);
    EXPECT_LE(cellWidgets(), bound);
    // Over 10000 rows, more than a thousand reuses show that cells are recycled, not made afresh.
    EXPECT_GT(source.reuses, 1000);
    for (TableViewCell *cell : table.visibleCells()) {
        EXPECT_TRUE(cell->isVisible());
        // Each visible cell overlaps the viewport stretched by one row above and below.
        EXPECT_TRUE(cell->geometry().intersects(table.viewport()->rect().adjusted(0, -44, 0, 44)));
    }
    EXPECT_EQ(table.visibleCells().size(), table.indexPathsForVisibleRows().size());
}

TEST_F(TableViewTest, CellsAreReusedByTheirIdentifier)
{
    // Even and odd rows draw from two separate pools.
    source.identifier
        = [](const IndexPath &path) { return path.row % 2 ? QStringLiteral("Odd") : QStringLiteral("Even"); };
    show({ListSource::numbered(400)});
    for (int y = 0; y < 400 * 44; y += 150)
        table.setContentOffset({0, y});
    // The data source checks each dequeued cell's identifier; every visible
    // cell carries the one of its row.
    for (const IndexPath &path : table.indexPathsForVisibleRows())
        EXPECT_EQ(table.cellForRowAtIndexPath(path)->reuseIdentifier(), source.identifier(path));
    // Each pool may need a screenful of its own, which doubles the bound.
    EXPECT_LE(source.created, 2 * (440 / 44 + 3));
}

TEST_F(TableViewTest, HeightsComeFromTheDelegateOncePerReload)
{
    source.height = [](const IndexPath &path) { return path.row % 3 == 0 ? 100 : 30; };
    show({ListSource::numbered(9), {}, ListSource::numbered(4)});
    // Section 0: rows 0, 3, 6 are 100 high, the others 30; section 2 likewise.
    EXPECT_EQ(table.contentSize().height(), 3 * 100 + 6 * 30 + 2 * 100 + 2 * 30);
    // Row 4 starts below rows 0 to 3, at 100+30+30+100 = 260.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 4}), QRect(0, 100 + 30 + 30 + 100, 320, 30));
    EXPECT_EQ(table.rectForRowAtIndexPath({2, 0}).top(), 480);
    EXPECT_EQ(table.numberOfRowsInSection(1), 0);
    // y 480 is the first pixel of section 2, and y 479 is the last pixel of row 8 in section 0,
    // which spans 450 to 479.
    EXPECT_EQ(table.indexPathForRowAtPoint({5, 480}), (IndexPath{2, 0}));
    EXPECT_EQ(table.indexPathForRowAtPoint({5, 479}), (IndexPath{0, 8}));
    EXPECT_FALSE(table.indexPathForRowAtPoint({5, 5000}).isValid());
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 3})->height(), 100);

    const int calls = source.heightCalls;
    table.reloadData();
    // A reload asks for every height again, as many times as the whole show did; scrolling
    // afterwards asks for none.
    EXPECT_EQ(source.heightCalls, 2 * calls);
    for (int y = 0; y < 600; y += 10)
        table.setContentOffset({0, y});
    EXPECT_EQ(source.heightCalls, 2 * calls);
}

// Rows of 30 to 70 pixels, guessed at 44.
class EstimatedHeightsTest : public TableViewTest
{
protected:
    // Heights cycle 30, 40, 50, 60, 70 with row % 5, so each run of five rows spans 250 pixels.
    static int realHeight(int row) { return 30 + (row % 5) * 10; }
    // Sums the heights above the row: realTop(10) = 2×250 = 500, realTop(1000) = 50000.
    static int realTop(int row)
    {
        int top = 0;
        for (int r = 0; r < row; ++r)
            top += realHeight(r);
        return top;
    }

    void showEstimated(int rows)
    {
        source.height = [](const IndexPath &path) { return realHeight(path.row); };
        // Every row is guessed at 44 until it is measured.
        source.estimate = [](const IndexPath &) { return 44; };
        show({ListSource::numbered(rows)});
    }

    // Every cell on screen stands where the real heights put its row.
    void expectCellsAtRealPlaces()
    {
        const QList<IndexPath> visible = table.indexPathsForVisibleRows();
        ASSERT_FALSE(visible.isEmpty());
        for (const IndexPath &path : visible) {
            SCOPED_TRACE(path.row);
            const QRect rect = table.rectForRowAtIndexPath(path);
            EXPECT_EQ(rect.height(), realHeight(path.row));
            // A cell stands at its row rectangle shifted into viewport coordinates.
            EXPECT_EQ(table.cellForRowAtIndexPath(path)->geometry(), rect.translated(-table.contentOffset()));
        }
    }
};

TEST_F(EstimatedHeightsTest, OnlyTheFirstScreensAreMeasuredAtOnce)
{
    showEstimated(1000);
    // At first only the rows near the top are measured; more than 900 are still estimated.
    EXPECT_LT(source.heightCalls, 100);
    EXPECT_GT(table.estimatedRowCount(), 900);
    expectCellsAtRealPlaces();
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 10}).top(), realTop(10));

    // Once idle, every row has its real height, each asked once.
    const int asked = source.heightCalls;
    // Pumps events until idle measuring has replaced every estimate.
    while (table.estimatedRowCount() > 0)
        QCoreApplication::processEvents();
    // Each remaining row is asked once, so the total comes to exactly 1000 calls.
    EXPECT_EQ(source.heightCalls - asked, 1000 - asked);
    EXPECT_EQ(table.contentSize().height(), realTop(1000));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 999}).top(), realTop(999));
}

TEST_F(EstimatedHeightsTest, RowsComingOnScreenAreMeasuredFirst)
{
    showEstimated(1000);
    // Offset 20000 lies among estimated rows, so the rows coming on screen must be measured before
    // they are placed.
    table.setContentOffset({0, 20000});
    expectCellsAtRealPlaces();
    // Cells follow one another without a gap or an overlap.
    const QList<TableViewCell *> cells = table.visibleCells();
    // Each cell starts on the pixel after the previous cell's bottom.
    for (qsizetype i = 1; i < cells.size(); ++i)
        EXPECT_EQ(cells[i]->y(), cells[i - 1]->geometry().bottom() + 1);
}

TEST_F(EstimatedHeightsTest, MeasuringRowsAboveTheScreenKeepsItStill)
{
    showEstimated(1000);
    table.setContentOffset({0, 20000});
    // Takes the row 100 pixels below the top edge of the viewport and notes where it sits on
    // screen.
    const IndexPath reading = table.indexPathForRowAtPoint({5, 20000 + 100});
    const int onScreen = table.rectForRowAtIndexPath(reading).top() - table.contentOffset().y();
    const QRect cellBefore = table.cellForRowAtIndexPath(reading)->geometry();

    // Measures every remaining row at once; the real heights above the screen move the content.
    table.measureEstimatedRows();
    EXPECT_EQ(table.estimatedRowCount(), 0);
    EXPECT_EQ(table.rectForRowAtIndexPath(reading).top(), realTop(reading.row));
    // The offset moves by the same amount, so the row the user was reading stays where it was on
    // screen, and so does its cell.
    EXPECT_EQ(table.rectForRowAtIndexPath(reading).top() - table.contentOffset().y(), onScreen);
    EXPECT_EQ(table.cellForRowAtIndexPath(reading)->geometry(), cellBefore);
    expectCellsAtRealPlaces();
}

TEST_F(EstimatedHeightsTest, ScrollingToARowPutsItAtItsRealPlace)
{
    showEstimated(1000);
    table.scrollToRowAtIndexPath({0, 600}, TableViewScrollPosition::Top, false);
    // The offset is the real top of row 600, 120×250 = 30000, even though the rows above were only
    // estimated before the call.
    EXPECT_EQ(table.contentOffset().y(), realTop(600));
    EXPECT_EQ(table.indexPathForRowAtPoint(table.contentOffset()), (IndexPath{0, 600}));
    expectCellsAtRealPlaces();
}

TEST_F(EstimatedHeightsTest, WithoutAnEstimateEveryHeightIsAskedAtOnce)
{
    // No estimate function is set, so the delegate's default estimate applies; after show, no row
    // remains estimated.
    source.height = [](const IndexPath &path) { return realHeight(path.row); };
    show({ListSource::numbered(1000)});
    EXPECT_EQ(table.estimatedRowCount(), 0);
    EXPECT_EQ(table.contentSize().height(), realTop(1000));
}

TEST_F(TableViewTest, ReloadingRowsRefillsOnlyThoseOnScreen)
{
    show({ListSource::numbered(1000)});
    source.filled.clear();
    source.sections[0][1] = QStringLiteral("changed");
    source.sections[0][500] = QStringLiteral("far away");
    // Of the two rows, only row 1 is on screen, so only it is filled again; row 500 gets its new
    // text when it is next filled.
    table.reloadRowsAtIndexPaths({{0, 1}, {0, 500}});
    EXPECT_EQ(source.filled, QList<IndexPath>{(IndexPath{0, 1})});
    EXPECT_EQ(textAt({0, 1}), "changed");

    // A new height for a reloaded row moves the rows below it.
    source.height = [](const IndexPath &path) { return path.row == 2 ? 80 : 44; };
    table.reloadRowsAtIndexPaths({{0, 2}});
    // Row 3 now starts at 44×2 + 80 = 168, and the content grows by 36, to 999×44 + 80.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 3}).top(), 44 * 2 + 80);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 3})->y(), 44 * 2 + 80);
    EXPECT_EQ(table.contentSize().height(), 999 * 44 + 80);
}

TEST_F(TableViewTest, ClickSelectsTheRowAndTellsTheDelegate)
{
    show({ListSource::numbered(50)});
    // Scrolling first makes the click go through the offset; viewportPointOf accounts for it.
    table.setContentOffset({0, 100});
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, viewportPointOf({0, 5}));
    EXPECT_EQ(source.chosen, QList<IndexPath>{(IndexPath{0, 5})});
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 5}));
    EXPECT_TRUE(table.cellForRowAtIndexPath({0, 5})->isSelected());

    // A click on the cell's label reaches the table as well.
    TableViewCell *cell = table.cellForRowAtIndexPath({0, 7});
    // The click lands on a child label of the cell, not on the viewport itself.
    QTest::mouseClick(cell->textLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(source.chosen.last(), (IndexPath{0, 7}));
    // Selecting row 7 clears row 5: only one row is selected at a time.
    EXPECT_FALSE(table.cellForRowAtIndexPath({0, 5})->isSelected());

    table.deselectRowAtIndexPath({0, 7}, true);
    EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
    EXPECT_FALSE(cell->isSelected());
}

TEST_F(TableViewTest, PressHeldThroughAReloadStillChoosesItsRow)
{
    show({ListSource::numbered(50)});
    const QPoint point = viewportPointOf({0, 4});
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, point);
    // The reload comes between press and release.
    table.reloadData();
    // The press highlight carries over to the cell that now shows row 4.
    EXPECT_TRUE(table.cellForRowAtIndexPath({0, 4})->isHighlighted());
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(source.chosen, QList<IndexPath>{(IndexPath{0, 4})});
    EXPECT_FALSE(table.cellForRowAtIndexPath({0, 4})->isHighlighted());
}

TEST_F(TableViewTest, DragScrollsAndChoosesNothing)
{
    show({ListSource::numbered(50)});
    const QPoint start = viewportPointOf({0, 6});
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, start);
    EXPECT_TRUE(table.cellForRowAtIndexPath({0, 6})->isHighlighted());
    // Sent by hand so that the move carries the held left button in its buttons, which makes it a
    // drag 120 pixels upwards.
    QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(0, 120)),
        QPointF(table.viewport()->mapToGlobal(start - QPoint(0, 120))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table.viewport(), &move);
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, start - QPoint(0, 120));
    // The drag scrolls by its full 120 pixels and leaves no row chosen, selected or highlighted.
    EXPECT_EQ(table.contentOffset().y(), 120);
    EXPECT_TRUE(source.chosen.isEmpty());
    EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
    for (TableViewCell *cell : table.visibleCells())
        EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(TableViewTest, KeysMoveTheSelectionAndReturnChooses)
{
    show({ListSource::numbered(50)});
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_Down);
    // With no selection, the first Down selects row 0.
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 0}));
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_Up);
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 1}));
    // Arrow keys move the selection but tell the delegate nothing; only Return chooses.
    EXPECT_TRUE(source.chosen.isEmpty());
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(source.chosen, QList<IndexPath>{(IndexPath{0, 1})});

    QTest::keyClick(&table, Qt::Key_PageDown);
    EXPECT_EQ(table.contentOffset().y(), table.viewport()->height());
    QTest::keyClick(&table, Qt::Key_End);
    EXPECT_EQ(table.contentOffset().y(), 50 * 44 - table.viewport()->height());
    // Moving the selection brings it back on screen.
    QTest::keyClick(&table, Qt::Key_Down);
    // End scrolled to the bottom, so the selection moving to row 2 scrolls back until row 2 is at
    // the top, offset 2×44 = 88.
    EXPECT_EQ(table.contentOffset().y(), 2 * 44);
}

TEST_F(TableViewTest, DeleteInEditingModeCommitsTheRow)
{
    show({{"a", "b", "c", "d", "e"}});
    TableViewCell *row2 = table.cellForRowAtIndexPath({0, 2});
    // Outside editing mode a cell has no edit control.
    EXPECT_TRUE(row2->editControlRect().isEmpty());
    table.setEditing(true, true);
    ASSERT_TRUE(row2->isEditing());

    // First the red control, which offers "Delete"...
    QTest::mouseClick(row2, Qt::LeftButton, {}, row2->editControlRect().center());
    // The first click on the control only offers the confirmation; nothing is committed yet.
    ASSERT_TRUE(row2->showsDeleteConfirmation());
    QPushButton *confirm = row2->deleteConfirmationButton();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), "Delete");
    EXPECT_TRUE(source.committed.isEmpty());
    // ... only one row offers it at a time ...
    TableViewCell *row0 = table.cellForRowAtIndexPath({0, 0});
    // Opening row 0's control closes row 2's confirmation.
    QTest::mouseClick(row0, Qt::LeftButton, {}, row0->editControlRect().center());
    EXPECT_FALSE(row2->showsDeleteConfirmation());
    QTest::mouseClick(row2, Qt::LeftButton, {}, row2->editControlRect().center());

    // ... then the button commits the deletion.
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The button commits exactly row 2. The source removes it, so "d" and "e" move up to rows 2
    // and 3, and row 4 is left without a cell.
    EXPECT_EQ(source.committed, QList<IndexPath>{(IndexPath{0, 2})});
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    EXPECT_EQ(textAt({0, 2}), "d");
    EXPECT_EQ(textAt({0, 3}), "e");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 4}), nullptr);
    EXPECT_TRUE(source.chosen.isEmpty());

    // Clicking a row while editing chooses nothing; leaving editing ends it.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, viewportPointOf({0, 1}));
    EXPECT_TRUE(source.chosen.isEmpty());
    table.setEditing(false, false);
    EXPECT_FALSE(table.cellForRowAtIndexPath({0, 1})->isEditing());
}

TEST_F(TableViewTest, RowsThatCannotBeEditedShowNoControl)
{
    source.editable = false;
    show({{"a", "b"}});
    table.setEditing(true, false);
    // The source refuses editing, so the cell never enters editing state.
    EXPECT_FALSE(table.cellForRowAtIndexPath({0, 0})->isEditing());
}

TEST_F(TableViewTest, DeletingAndInsertingKeepTheOtherRowsAndTheSelection)
{
    show({{"a", "b", "c", "d"}});
    table.selectRowAtIndexPath({0, 3}, false, TableViewScrollPosition::None);
    TableViewCell *dCell = table.cellForRowAtIndexPath({0, 3});
    source.filled.clear();

    source.sections[0].removeAt(1);
    table.deleteRowsAtIndexPaths({{0, 1}});
    // Deleting row 1 moves the selected row 3 up to row 2. Its cell moves with it and is not
    // filled again.
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 2}), dCell);
    EXPECT_TRUE(source.filled.isEmpty());

    source.sections[0].insert(0, QStringLiteral("new"));
    table.insertRowsAtIndexPaths({{0, 0}});
    // Inserting fills only the new row. The selection and its cell move down to row 3 and stay
    // selected.
    EXPECT_EQ(source.filled, QList<IndexPath>{(IndexPath{0, 0})});
    EXPECT_EQ(textAt({0, 0}), "new");
    EXPECT_EQ(textAt({0, 1}), "a");
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 3}), dCell);
    EXPECT_TRUE(dCell->isSelected());
}

// Rows inserted into a long list: only the new rows are asked for their
// height (the first screen's measured, those below it estimated); the others
// keep theirs, and the cells on screen stay with their rows.
TEST_F(EstimatedHeightsTest, InsertedRowsAloneAreMeasured)
{
    showEstimated(2000);
    // Starts with every row measured, so the calls counted afterwards come from the insertion
    // alone.
    while (table.estimatedRowCount() > 0)
        QCoreApplication::processEvents();
    TableViewCell *zeroth = table.cellForRowAtIndexPath({0, 0});
    ASSERT_NE(zeroth, nullptr);
    const int asked = source.heightCalls;
    source.filled.clear();

    // Three rows at the top, two in the middle, one at the end; each new
    // row is 100 high when measured.
    QStringList rows = ListSource::numbered(2000);
    // Three rows at 0 push the original rows 0 to 999 to rows 3 to 1002. The two middle rows then
    // take 1003 and 1004, the original 1000 onwards start at 1005, and "end" lands at 2005, for
    // 2006 rows.
    for (int at : {0, 0, 0})
        rows.insert(at, QStringLiteral("top"));
    rows.insert(1003, QStringLiteral("middle"));
    rows.insert(1004, QStringLiteral("middle"));
    rows.append(QStringLiteral("end"));
    source.sections[0] = rows;
    // Original rows keep their real height by their number; each new row is 100 high.
    source.height = [this](const IndexPath &path) {
        const QString text = source.sections[0][path.row];
        return text.at(0).isDigit() ? realHeight(text.toInt()) : 100;
    };
    table.insertRowsAtIndexPaths({{0, 0}, {0, 1}, {0, 2}, {0, 1003}, {0, 1004}, {0, 2005}});
    // Only the three new rows at the top are on screen, so only they are measured now.
    EXPECT_EQ(source.heightCalls - asked, 3);
    EXPECT_EQ(table.numberOfRowsInSection(0), 2006);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 3}), zeroth);
    EXPECT_EQ(textAt({0, 3}), QStringLiteral("0"));
    // The three new rows above push the original row 0 to 3×100 = 300.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 3}).top(), 300);
    // Only rows that came on screen were filled.
    for (const IndexPath &path : std::as_const(source.filled))
        EXPECT_TRUE(table.indexPathsForVisibleRows().contains(path)) << path.row;

    // Once idle, every row has its real place.
    while (table.estimatedRowCount() > 0)
        QCoreApplication::processEvents();
    // Idle measuring asks only the three new rows further down, for six calls in all.
    EXPECT_EQ(source.heightCalls - asked, 6);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 3}).top(), 300);
    // 300 for the top rows plus realTop(1000) = 50000 for the original rows above; row 1005 has a
    // further 2×100 above it.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1003}).top(), 300 + realTop(1000));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1005}).top(), 500 + realTop(1000));
    // Six new rows add 600 to realTop(2000) = 100000.
    EXPECT_EQ(table.contentSize().height(), 600 + realTop(2000));

    // A data source that does not hold the rows said to be inserted is laid
    // out afresh.
    source.sections[0].append(QStringLiteral("unannounced"));
    source.sections[0].append(QStringLiteral("end"));
    // The source holds two new rows but announces one, so the table is laid out again from the
    // source and ends with 2008 rows.
    table.insertRowsAtIndexPaths({{0, 2006}});
    EXPECT_EQ(table.numberOfRowsInSection(0), 2008);
}

TEST_F(TableViewTest, OffsetStaysWithinTheContent)
{
    show({ListSource::numbered(20)});
    table.setContentOffset({0, -50});
    // A negative offset is clamped to 0.
    EXPECT_EQ(table.contentOffset().y(), 0);
    table.setContentOffset({0, 50});
    EXPECT_EQ(table.contentOffset().y(), 50);
    // Row 2 starts at 88 in the content, so with offset 50 its cell sits at 38.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 2})->y(), 2 * 44 - 50);
    table.scrollToRowAtIndexPath({0, 15}, TableViewScrollPosition::Top, false);
    // Row 15 cannot reach the top edge; the offset stops at the end of the 880-pixel content.
    EXPECT_EQ(table.contentOffset().y(), 20 * 44 - table.viewport()->height());

    // Fewer rows after a reload: the offset comes back within the content.
    source.sections[0] = ListSource::numbered(3);
    table.reloadData();
    // With only three rows, the offset returns to 0 and three cells are shown.
    EXPECT_EQ(table.contentOffset().y(), 0);
    EXPECT_EQ(table.visibleCells().size(), 3);
    // No rows at all: no cells.
    source.sections.clear();
    table.reloadData();
    EXPECT_TRUE(table.visibleCells().isEmpty());
}

} // namespace
