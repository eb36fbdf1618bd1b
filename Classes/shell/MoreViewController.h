/*
 * Declares the More tab's controller, which serves as its own table's data source and delegate.
 * The table exists only after loadView, and tableView() returns it. lists() returns a copy of the
 * current row texts, which didSelectRowAtIndexPath also uses as titles.
 */
#pragma once

#include "TableViewProtocols.h"
#include "ViewController.h"

#include <QStringList>

class TableView;

// The More tab: the way to the account's other screens.
class MoreViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    explicit MoreViewController(QWidget *parent = nullptr);

    QStringList lists() const { return m_lists; }
    TableView *tableView() const { return m_tableView; }

    // The row texts, in order.
    static QStringList rowTexts();

    int numberOfSectionsInTableView(TableView *tableView) override;
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    void prepare() {}

protected:
    void loadView() override;

private:
    // Row texts, taken again at each reload; a row's index selects both its text and its opener.
    QStringList m_lists;
    // Null until loadView runs.
    TableView *m_tableView = nullptr;
};
