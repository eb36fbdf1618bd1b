/*
 * Shows the account's own lists and its subscribed lists as two table sections, each led by a
 * title row. Two service clients are made by prepare: the composer client answers to this screen
 * and fills section 0 through statusesReceived, while the OAuth client reports to the
 * SubscriptionController, and section 1 is set through setReceivedStatuses2. Rows are found by
 * listAt, which the drawing, selection, editing, context menu and Delete key all use, so title and
 * "Loading now..." rows are never acted on. The new-list panel opens with newList and closes
 * through saveList or cancelAddList, and m_panelOpen tells late fade callbacks whether it was
 * reopened.
 */
#include "MyListViewController.h"

#include "AlertView.h"
#include "AppConfig.h"
#include "BarButtonItem.h"
#include "ComposerServiceClient.h"
#include "CurrentAccount.h"
#include "ListSectionHeaderCell.h"
#include "LoggingCategories.h"
#include "NavigationItem.h"
#include "NetworkActivityIndicator.h"
#include "OAuthServiceClient.h"
#include "ProfileImageCache.h"
#include "RecordValue.h"
#include "SubscriptionController.h"
#include "TableView.h"
#include "TableViewCell.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Reuse identifier for list rows and "Loading now..." rows; title rows use their own identifier
// from ListSectionHeaderCell.
const QString kCellIdentifier = QStringLiteral("Cell");
// The slow fade is used for opening and saving the panel, the shorter one for cancelling.
constexpr int kSlowFadeMs = 1000;
constexpr int kFadeMs = 500;

QString textOf(const QVariantMap &record, const char *key)
{
    return RecordValue::text(record.value(QLatin1String(key)));
}

// The panel's ground: a light card over the dimmed list.
class NewListPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Covers the whole panel with black at alpha 110 of 255, so the list behind shows through
    // dimmed; the white card is a child widget drawn over it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 110));
    }
};

} // namespace

MyListViewController::MyListViewController(QWidget *parent)
    : AccountScreen(parent)
    , m_subscriptionController(new SubscriptionController(this))
    , m_pictures(std::make_shared<ProfileImageCache>())
{
}

MyListViewController::~MyListViewController()
{
    keepWritesOf(m_mvcEngine);
    keepWritesOf(m_svcEngine);
}

// Counts failures two at a time. With failed 0 it becomes 1 and nothing is shown (false). With any
// other value the alert is shown, the counter goes back to 0 and the activity indicator is hidden
// (true).
bool MyListViewController::countFailure(quint8 &failed)
{
    if (failed == 0) {
        failed = 1;
        return false;
    }
    AlertView::showMessage(tr("Secure Connection Request Failed"), noResponseMessage());
    failed = 0;
    NetworkActivityIndicator::shared().setVisible(false);
    return true;
}

// ---- layout ------------------------------------------------------------------

void MyListViewController::loadView()
{
    // The table gets two event filters: key presses arrive on the table itself, while context menu
    // events arrive on its viewport.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new TableView(this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_tableView->installEventFilter(this);
    m_tableView->viewport()->installEventFilter(this);
    layout->addWidget(m_tableView);

    // The panel covers the whole screen (placePanel sizes it) and stays hidden until newList shows
    // it.
    m_newListView = new NewListPanel(this);
    auto *outer = new QVBoxLayout(m_newListView);
    outer->setContentsMargins(16, 16, 16, 16);
    auto *card = new QWidget(m_newListView);
    card->setAutoFillBackground(true);
    card->setObjectName(QStringLiteral("newListCard"));
    card->setStyleSheet(QStringLiteral("#newListCard { background: white; border-radius: 8px; }"));
    auto *form = new QFormLayout(card);
    m_nameLabel = new QLabel(card);
    m_descLabel = new QLabel(card);
    m_listNameField = new QLineEdit(card);
    // The fields themselves cut input at 25 characters for the name and 100 for the description.
    m_listNameField->setMaxLength(25);
    m_listDescField = new QLineEdit(card);
    m_listDescField->setMaxLength(100);
    form->addRow(m_nameLabel, m_listNameField);
    form->addRow(m_descLabel, m_listDescField);
    auto *modes = new QHBoxLayout;
    // The button ids 0 and 1 are what segmentIndex returns and what saveList turns into the list's
    // mode.
    m_segment = new QButtonGroup(card);
    m_segment->setExclusive(true);
    for (int index : {0, 1}) {
        auto *button = new QPushButton(card);
        button->setCheckable(true);
        m_segment->addButton(button, index);
        modes->addWidget(button);
    }
    form->addRow(modes);
    auto *buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(tr("Cancel"), card);
    m_saveButton = new QPushButton(tr("Save"), card);
    m_saveButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    form->addRow(buttons);
    outer->addWidget(card);
    outer->addStretch(1);
    m_newListView->hide();

    connect(m_saveButton, &QPushButton::clicked, this, &MyListViewController::saveList);
    connect(m_cancelButton, &QPushButton::clicked, this, &MyListViewController::cancelAddList);
    // Pressing Return in the name field saves, just as the Save button does.
    connect(m_listNameField, &QLineEdit::returnPressed, this, &MyListViewController::saveList);
}

void MyListViewController::viewDidLoad()
{
    m_nameLabel->setText(tr("Name"));
    m_descLabel->setText(tr("Description"));
    m_segment->button(0)->setText(tr("Public"));
    m_segment->button(1)->setText(tr("Private"));
    // "Public" starts checked, so segmentIndex is 0 unless the user picks "Private".
    m_segment->button(0)->setChecked(true);
    m_failed = 0;
    m_listLoaded = false;
    // With no lists, section 0 shows its "Loading now..." row until the first accepted reply.
    m_receivedStatuses.reset();
    m_addButton = new BarButtonItem(BarButtonItem::SystemItem::Add, this);
    connect(m_addButton, &BarButtonItem::triggered, this, &MyListViewController::newList);
    navigationItem()->setRightBarButtonItem(m_addButton);
    // Both sections start with their "Loading now..." row.
    m_tableView->reloadData();
    // The requests are sent only after the table has drawn its loading rows.
    prepare();
}

void MyListViewController::resizeEvent(QResizeEvent *event)
{
    AccountScreen::resizeEvent(event);
    // The panel is resized with the screen, so an open panel keeps covering it.
    placePanel();
}

void MyListViewController::placePanel()
{
    if (m_newListView)
        m_newListView->setGeometry(rect());
}

int MyListViewController::segmentIndex() const
{
    // Before loadView there is no button group, and 0 ("Public") is returned.
    return m_segment ? m_segment->checkedId() : 0;
}

void MyListViewController::setSegmentIndex(int index)
{
    // The view is loaded first so the button group exists; an index with no button is ignored.
    ensureViewLoaded();
    if (QAbstractButton *button = m_segment->button(index))
        button->setChecked(true);
}

// ---- clients ------------------------------------------------------------------

void MyListViewController::prepare()
{
    // Any earlier clients are deleted later; the QPointer fields become null once they are gone,
    // and the new clients are stored in them right away.
    if (m_mvcEngine)
        m_mvcEngine->deleteLater();
    if (m_svcEngine)
        m_svcEngine->deleteLater();
    m_mvcEngine = new ComposerServiceClient(this, this);
    bind(*m_mvcEngine, *this);
    m_svcEngine = new OAuthServiceClient(m_subscriptionController, this);
    bind(*m_svcEngine, *m_subscriptionController);
    const QString apiHost = AppConfig::current().apiHost;
    m_mvcEngine->setAPIDomain(apiHost);
    m_svcEngine->setAPIDomain(apiHost);
    readOwnLists();
    // The subscription request is recorded in the controller's own guard, since its replies go to
    // the controller and not to this screen.
    m_subscriptionController->guard().readSent(m_svcEngine->getSubscriptionListsOf(CurrentAccount::screenName()));
}

void MyListViewController::readOwnLists()
{
    // The request identifier goes to m_guard, which statusesReceived consults through accepts;
    // with no client nothing is sent.
    if (m_mvcEngine)
        m_guard.readSent(m_mvcEngine->getListsOf(CurrentAccount::screenName()));
}

void MyListViewController::requestSucceeded(const QString &)
{
    // A success resets the counter, so the next single failure stays silent.
    m_failed = 0;
}

void MyListViewController::requestFailed(const QString &, const ServiceError &error)
{
    qCInfo(lcPeople) << "Lists request failed:" << error.domain << error.code;
    countFailure(m_failed);
}

void MyListViewController::statusesReceived(const QVariantList &records, const QString &identifier)
{
    // Replies that m_guard does not accept are dropped. Only section 0 is filled here.
    if (!m_guard.accepts(identifier))
        return;
    m_receivedStatuses = records;
    m_tableView->reloadData();
    m_listLoaded = true;
}

void MyListViewController::connectionFinished(const QString &identifier)
{
    // A finished create request leaves m_creations and triggers a fresh read of section 0; other
    // identifiers only end in the guard.
    m_guard.ended(identifier);
    // The own lists are read again once the service has the new one.
    if (m_creations.remove(identifier))
        readOwnLists();
}

void MyListViewController::setReceivedStatuses2(const QVariantList &lists)
{
    m_receivedStatuses2 = lists;
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- table --------------------------------------------------------------------

const std::optional<QVariantList> &MyListViewController::section(int index) const
{
    // Any index other than 0 gives the second section; listAt checks the range before calling.
    return index == 0 ? m_receivedStatuses : m_receivedStatuses2;
}

std::optional<QVariantList> &MyListViewController::section(int index)
{
    return index == 0 ? m_receivedStatuses : m_receivedStatuses2;
}

std::optional<QVariantMap> MyListViewController::listAt(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || indexPath.section > 1)
        return std::nullopt;
    const auto &lists = section(indexPath.section);
    // Row 0 is the title, so row r holds list r - 1: for example, row 3 shows the third list
    // (index 2).
    const int index = indexPath.row - 1;
    if (!lists || index < 0 || index >= lists->size())
        return std::nullopt;
    return lists->at(index).toMap();
}

int MyListViewController::numberOfSectionsInTableView(TableView *)
{
    return 2;
}

int MyListViewController::numberOfRowsInSection(TableView *, int index)
{
    const auto &lists = section(index);
    // For example, 3 lists give 4 rows and an empty list gives only the title row. A section still
    // loading gives 2 rows: the title and "Loading now...".
    return 1 + (lists ? int(lists->size()) : 1);
}

int MyListViewController::heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // Title rows take the header cell's own height; all other rows use the table's row height.
    return indexPath.row == 0 ? ListSectionHeaderCell::kHeight : tableView->rowHeight();
}

TableViewCell *MyListViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (indexPath.row == 0) {
        // Title cells are reused under their own identifier, and a new one is made when none is
        // free.
        auto *header = qobject_cast<ListSectionHeaderCell *>(
            tableView->dequeueReusableCellWithIdentifier(ListSectionHeaderCell::kReuseIdentifier));
        if (!header)
            header = new ListSectionHeaderCell(tableView);
        header->textLabel()->setText(indexPath.section == 0 ? tr("My List") : tr("My Subscriptions"));
        return header;
    }
    TableViewCell *cell = TableViewCell::dequeueOrMake(tableView, kCellIdentifier);
    // A list row shows its owner's full_name and is selectable with a disclosure mark; the loading
    // row is neither.
    if (const auto list = listAt(indexPath)) {
        cell->textLabel()->setText(textOf(list->value(QStringLiteral("user")).toMap(), "full_name"));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Blue);
    } else {
        cell->textLabel()->setText(tr("Loading now..."));
        cell->setAccessoryType(TableViewCell::AccessoryType::None);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    return cell;
}

bool MyListViewController::canEditRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // Only real list rows can be swiped, so title and loading rows never reach commitEditingStyle.
    return listAt(indexPath).has_value();
}

void MyListViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const auto list = listAt(indexPath);
    if (!list) {
        // A title or loading row is deselected at once, so it never stays highlighted.
        tableView->deselectRowAtIndexPath(indexPath, false);
        return;
    }
    // The list record and the shared picture cache go to the list timeline opener.
    ScreenRouter::open(ScreenRouter::shared().listTimeline, tr("The list's tweets"), this, *list, m_pictures);
}

void MyListViewController::commitEditingStyle(TableView *, EditingStyle style, const IndexPath &indexPath)
{
    if (style == EditingStyle::Delete)
        deleteRow(indexPath);
}

void MyListViewController::deleteRow(const IndexPath &indexPath)
{
    const auto list = listAt(indexPath);
    if (!list)
        return;
    // The id is read as text and then converted to a 64-bit number.
    const qint64 listId = RecordValue::int64(textOf(*list, "id"));
    if (indexPath.section == 0) {
        // An own list is deleted by the composer client. Its identifier is recorded as a change in
        // m_guard, which makes deleteing() true, and an empty identifier is recorded when there is
        // no client.
        const QString id = m_mvcEngine ? m_mvcEngine->deleteListOf(CurrentAccount::screenName(), listId) : QString();
        m_guard.changeSent(id);
        noteWrite(id);
    } else {
        // Unsubscribing needs the owner's screen_name from the list's user record as well as the
        // list id.
        const QString owner = textOf(list->value(QStringLiteral("user")).toMap(), "screen_name");
        const QString id = m_svcEngine ? m_svcEngine->unsubscribeListOf(owner, listId) : QString();
        m_subscriptionController->guard().changeSent(id);
        noteWrite(id);
    }
    // Shown as done at once.
    section(indexPath.section)->removeAt(indexPath.row - 1);
    // The record is removed before the row is deleted, so numberOfRowsInSection already gives the
    // smaller count when the table asks for it.
    m_tableView->deleteRowsAtIndexPaths({indexPath}, RowAnimation::Fade);
}

bool MyListViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Delete acts on the selected row and the key is consumed; deleteRow ignores rows that hold no
    // list.
    if (watched == m_tableView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteRow(m_tableView->indexPathForSelectedRow());
        return true;
    }
    if (watched == m_tableView->viewport() && event->type() == QEvent::ContextMenu) {
        // The event is consumed, so the table's default context menu never appears.
        showRowMenu(static_cast<QContextMenuEvent *>(event)->pos());
        return true;
    }
    return AccountScreen::eventFilter(watched, event);
}

void MyListViewController::showRowMenu(const QPoint &position)
{
    // The event position is in viewport coordinates; adding the content offset gives the point in
    // the scrolled content that indexPathForRowAtPoint expects.
    const QPoint content = position + m_tableView->contentOffset();
    const IndexPath path = m_tableView->indexPathForRowAtPoint(content);
    if (!listAt(path))
        return;
    QMenu menu(this);
    // The action reads "Delete" for own lists and "Unsubscribe" for subscriptions. It keeps its
    // own copy of the row path and runs the same deleteRow as a swipe.
    menu.addAction(path.section == 0 ? tr("Delete") : tr("Unsubscribe"), this, [this, path] { deleteRow(path); });
    menu.exec(m_tableView->viewport()->mapToGlobal(position));
}

// ---- new list -----------------------------------------------------------------

void MyListViewController::newList()
{
    // Add stays disabled while the panel is open, and saveList and cancelAddList enable it again.
    m_addButton->setEnabled(false);
    m_panelOpen = true;
    placePanel();
    m_newListView->show();
    m_newListView->raise();
    // The opacity is first set to 0 without animation, so the fade-in always starts from
    // transparent, even after a cancelled fade left it at 0.
    fade(m_newListView, 0.0, 0);
    fade(m_newListView, 1.0, kSlowFadeMs);
    m_listNameField->setFocus();
}

void MyListViewController::saveList()
{
    // Return in the name field can arrive while the panel is closed, and nothing is created then.
    if (!m_panelOpen)
        return;
    if (m_mvcEngine) {
        // Segment 0 sends "public" and any other value sends "private".
        const QString id = m_mvcEngine->createList(m_listNameField->text(),
            segmentIndex() != 0 ? QStringLiteral("private") : QStringLiteral("public"), m_listDescField->text());
        noteWrite(id);
        // Only a real identifier is kept; connectionFinished uses it to read the own lists again.
        if (!id.isEmpty())
            m_creations.insert(id);
    }
    m_panelOpen = false;
    // If newList reopened the panel during the fade, the callback leaves it alone. Otherwise it
    // hides the panel and puts the opacity back to 1 at once.
    fade(m_newListView, 0.0, kSlowFadeMs, [this] {
        if (m_panelOpen)
            return;
        m_newListView->hide();
        fade(m_newListView, 1.0, 0);
    });
    m_addButton->setEnabled(true);
}

void MyListViewController::cancelAddList()
{
    m_panelOpen = false;
    // Only hides the panel and leaves its opacity at 0; newList resets it before the next fade-in.
    fade(m_newListView, 0.0, kFadeMs, [this] {
        if (!m_panelOpen)
            m_newListView->hide();
    });
    m_addButton->setEnabled(true);
}
