/*
 * Builds the More tab's single-section table and sends each chosen row to the ScreenRouter opener
 * at the same index. The constructor copies rowTexts() into m_lists, and each reload copies them
 * again, so the cells and the router read the same list. loadView must run before the table
 * exists; its reloadData() then asks this controller, as data source and delegate, for the counts
 * and cells.
 */
#include "MoreViewController.h"

#include "ScreenRouter.h"
#include "TableView.h"
#include "TableViewCell.h"

#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

namespace {

// One identifier for every row, so the table reuses a single kind of cell.
const QString kCellIdentifier = QStringLiteral("moreCell");

} // namespace

MoreViewController::MoreViewController(QWidget *parent)
    : ViewController(parent)
    , m_lists(rowTexts())
{
}

QStringList MoreViewController::rowTexts()
{
    return {tr("Search"), tr("Trends"), tr("Public Time Line"), tr("Near By"), tr("Find an User"), tr("My Profile"),
        tr("My List"), tr("Near By (AR Mode)")};
}

void MoreViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new TableView(this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    layout->addWidget(m_tableView);
    m_tableView->reloadData();
}

int MoreViewController::numberOfSectionsInTableView(TableView *)
{
    // Taken again at each reload, so m_lists follows whatever tr() returns at that moment.
    m_lists = rowTexts();
    return 1;
}

int MoreViewController::numberOfRowsInSection(TableView *, int)
{
    // All eight rows, the augmented-reality view included.
    return int(m_lists.size());
}

TableViewCell *MoreViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    TableViewCell *cell = TableViewCell::dequeueOrMake(tableView, kCellIdentifier);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    // value() gives an empty text for a row past the list's end instead of failing.
    cell->textLabel()->setText(m_lists.value(indexPath.row));
    return cell;
}

void MoreViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The rows in the order of rowTexts().
    ScreenRouter &router = ScreenRouter::shared();
    // Index for index with rowTexts(): a row added there opens nothing until its opener is added
    // here. Row 3, "Near By", opens router.nearBy with "Near By" as its title.
    const ScreenRouter::Opener<> *openers[] = {&router.search, &router.trends, &router.publicTimeline, &router.nearBy,
        &router.findUser, &router.myProfile, &router.myLists, &router.nearByAugmented};
    const int row = indexPath.row;
    // A row outside the table opens nothing but is still deselected below.
    if (row >= 0 && row < int(std::size(openers)))
        ScreenRouter::open(*openers[row], m_lists.value(row), this);
    tableView->deselectRowAtIndexPath(indexPath, true);
}
