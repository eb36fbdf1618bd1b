#pragma once

#include "AccountScreen.h"
#include "ListReplyGuard.h"
#include "ScreenRouter.h"
#include "TableViewProtocols.h"

#include <QPointer>
#include <QSet>
#include <QVariantList>

#include <optional>

class BarButtonItem;
#include "ComposerServiceClient.h"
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class SubscriptionController;
class TableView;

// "My List": the account's own lists and the lists it subscribes to, in two
// sections. A list is created from the panel behind the Add button, deleted
// or unsubscribed from by swiping its row (the Delete key or the row's
// context menu on the desktop), and opened to show its tweets. The two
// sections are read by two clients; the second one reports to the
// companion SubscriptionController.
//
// Each section's first row is its title; a section whose lists have not
// arrived yet shows one "Loading now..." row.
class MyListViewController : public AccountScreen, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    explicit MyListViewController(QWidget *parent = nullptr);
    ~MyListViewController() override;

    // A failure of a client with the counter: the first is silent, the
    // second shows the alert and starts over. True when it showed it.
    static bool countFailure(quint8 &failed);

    ComposerServiceClient *mvcEngine() const { return m_mvcEngine; }
    OAuthServiceClient *svcEngine() const { return m_svcEngine; }
    SubscriptionController *subscriptionController() const { return m_subscriptionController; }
    int failed() const { return m_failed; }
    bool listLoaded() const { return m_listLoaded; }
    // True once a deletion has been sent from this screen.
    bool deleteing() const { return m_guard.changed(); }
    // None until the section's first reply.
    std::optional<QVariantList> receivedStatuses() const { return m_receivedStatuses; }
    std::optional<QVariantList> receivedStatuses2() const { return m_receivedStatuses2; }
    void setReceivedStatuses2(const QVariantList &lists);

    TableView *tableView() const { return m_tableView; }
    QWidget *newListView() const { return m_newListView; }
    QLineEdit *listNameField() const { return m_listNameField; }
    QLineEdit *listDescField() const { return m_listDescField; }
    // 0 "Public", 1 "Private".
    int segmentIndex() const;
    void setSegmentIndex(int index);
    BarButtonItem *addButton() const { return m_addButton; }
    bool isNewListPanelOpen() const { return m_panelOpen; }

    // The table row of a list in its section (the title row comes first).
    static IndexPath rowOfList(int section, int index) { return IndexPath{section, index + 1}; }

public slots:
    // New clients; both sections are read.
    void prepare();
    void newList();
    void saveList();
    void cancelAddList();
    // Deletes (section 0) or unsubscribes from (section 1) the list of a row.
    void deleteRow(const IndexPath &indexPath);

public:
    int numberOfSectionsInTableView(TableView *tableView) override;
    int numberOfRowsInSection(TableView *tableView, int index) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void commitEditingStyle(TableView *tableView, EditingStyle style, const IndexPath &indexPath) override;
    int heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    void requestSucceeded(const QString &identifier) override;
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;
    void connectionFinished(const QString &identifier) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The lists of a section, or none while loading.
    const std::optional<QVariantList> &section(int index) const;
    std::optional<QVariantList> &section(int index);
    // The list record of a row; none for the title and "Loading now..." rows.
    std::optional<QVariantMap> listAt(const IndexPath &indexPath) const;
    void readOwnLists();
    void showRowMenu(const QPoint &position);
    void placePanel();

    QPointer<ComposerServiceClient> m_mvcEngine;
    QPointer<OAuthServiceClient> m_svcEngine;
    quint8 m_failed = 0;
    std::optional<QVariantList> m_receivedStatuses;
    std::optional<QVariantList> m_receivedStatuses2;
    SubscriptionController *m_subscriptionController = nullptr;
    bool m_listLoaded = false;
    ListReplyGuard m_guard;
    QSet<QString> m_creations;
    SharedPictureCache m_pictures;

    TableView *m_tableView = nullptr;
    QWidget *m_newListView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_descLabel = nullptr;
    QLineEdit *m_listNameField = nullptr;
    QLineEdit *m_listDescField = nullptr;
    QButtonGroup *m_segment = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    BarButtonItem *m_addButton = nullptr;
    bool m_panelOpen = false;
};
