#pragma once

#include "IndexPath.h"

class TableView;
class TableViewCell;

enum class EditingStyle { None, Delete, Insert };
enum class RowAnimation { None, Fade, Right, Left, Top, Bottom };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// Supplies a TableView's rows. cellForRowAtIndexPath returns a cell taken
// from TableView::dequeueReusableCellWithIdentifier(), or a new one made with
// the table as its parent.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView *tableView);
    virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    virtual TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;

    // Rows that can be edited show the delete control in editing mode.
    virtual bool canEditRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);
    // The user confirmed the deletion of a row. The data source removes the
    // entry and then calls TableView::deleteRowsAtIndexPaths().
    virtual void commitEditingStyle(TableView *tableView, EditingStyle style, const IndexPath &indexPath);
};

// Row heights and the user's choices. Heights are asked once per reload.
class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;

    // Default: the table's rowHeight().
    virtual int heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);
    // A cheap guess for a row far below the screen, or -1 (the default) to
    // have every height asked at once. Rows laid out with a guess are asked
    // for their real height before they come on screen, and the rest a few
    // at a time once the event loop is idle, so a long list of costly rows
    // shows its first screen without measuring all of them first.
    virtual int estimatedHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);
    virtual void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath);
    // Just before a filled cell is placed on screen.
    virtual void willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &indexPath);
};
