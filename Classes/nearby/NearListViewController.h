#pragma once

#include "ScreenRouter.h"
#include "TableViewProtocols.h"
#include "ViewController.h"

#include <QVariantList>
#include <QVariantMap>

class TableView;

// The near-by results as a list: one row per result (the tweet, its author
// and picture, the time); choosing a row opens the tweet page.
class NearListViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowBase = 29;

    NearListViewController(SharedPictureCache profileImagesDic, QVariantList receivedSearch, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void prepare();

    const QVariantList &receivedSearch() const { return m_receivedSearch; }
    const QVariantMap &selectedDic() const { return m_selectedDic; }
    TableView *myView() const { return m_myView; }

    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

private:
    int rowWidth() const;

    SharedPictureCache m_profileImagesDic;
    QVariantList m_receivedSearch;
    QVariantMap m_selectedDic;
    TableView *m_myView = nullptr;
};
