/*
 * Shows the stored accounts in a table and turns a chosen row into an open account in the shell.
 * viewDidLoad loads the list through AccountList and then presents the account form, opens the
 * first entry through quickStart, or reports an unreadable file. Selecting a row goes through
 * openEntry, which pushes the shell when the entry has a cached token and otherwise starts
 * doOAuth. m_tempDic holds the entry being opened or signed in, and the token-cache callbacks key
 * on its "id", so it must be set before doOAuth runs or the shell is driven. The sign-in client
 * lives in m_signInClient until the next sign-in replaces it; its screen is tracked through a
 * QPointer.
 */
#include "RootViewController.h"

#include "AccountList.h"
#include "AccountViewController.h"
#include "AlertView.h"
#include "AppConfig.h"
#include "BarButtonItem.h"
#include "CredentialStore.h"
#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "LoadingView.h"
#include "LoggingCategories.h"
#include "MentionsViewController.h"
#include "MessageViewController.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "NetworkActivityIndicator.h"
#include "OAuthServiceClient.h"
#include "OAuthSignInController.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "TableViewCell.h"
#include "TwitterController.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace {

// Keys of an account entry: each entry of the list is a map holding an "id" and a "password".
const QString kId = QStringLiteral("id");
const QString kPassword = QStringLiteral("password");
// One reuse identifier, because every row is the same kind of cell.
const QString kCellIdentifier = QStringLiteral("Cell");

} // namespace

RootViewController::RootViewController(
    TwitterController *twitterController, AccountViewController *accountViewController, QWidget *parent)
    : ViewController(parent)
    , m_accountViewController(accountViewController)
    , m_twitterController(twitterController)
{
}

RootViewController::~RootViewController()
{
    // A sign-in screen still up must not call back into a half-gone list.
    if (m_OAuthController)
        m_OAuthController->setDelegate(nullptr);
}

HomeViewController *RootViewController::homeViewController() const
{
    // Each of these accessors returns null once the shell has been deleted, since
    // m_twitterController is a QPointer.
    return m_twitterController ? m_twitterController->homeViewController() : nullptr;
}

MentionsViewController *RootViewController::mentionsViewController() const
{
    return m_twitterController ? m_twitterController->mentionsViewController() : nullptr;
}

MessageViewController *RootViewController::messageViewController() const
{
    return m_twitterController ? m_twitterController->messageViewController() : nullptr;
}

FavoriteViewController *RootViewController::favoriteViewController() const
{
    return m_twitterController ? m_twitterController->favoriteViewController() : nullptr;
}

void RootViewController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This object is both the table's data source and its delegate, so the rows come from
    // m_accountsList.
    m_tableView = new TableView(this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    layout->addWidget(m_tableView);
    m_loadingView = new LoadingView(this);
    m_loadingView->hide();
}

void RootViewController::viewDidLoad()
{
    // The title names the way back from an account's screen; the buttons
    // come after the start below, so that a quick start does not lay them
    // out in the bar only to cover them at once.
    setTitle(tr("Accounts"));

    // Missing and Unreadable go straight to the account form, Invalid keeps the list empty and
    // only warns, and Loaded fills the table; for example, a loaded list of two entries shows two
    // rows and quickStart opens the first.
    const AccountList::LoadResult list = AccountList(CredentialStore::shared()).load();
    switch (list.state) {
    case AccountList::State::Missing:
    case AccountList::State::Unreadable:
        addAccount();
        break;
    case AccountList::State::Invalid:
        // The file is left exactly as it is; say so once.
        if (!m_listUnreadableNoticeShown) {
            m_listUnreadableNoticeShown = true;
            AlertView::showMessage(tr("Accounts"),
                tr("The account list could not be read. The file is kept as it is; "
                   "adding an account starts a new list and keeps the old file as %1.")
                    .arg(AccountList::unreadableCopyPath()));
        }
        break;
    case AccountList::State::Loaded:
        m_accountsList = list.entries;
        // The table is filled before the start, so the rows are current when the user comes back
        // from the shell.
        m_tableView->reloadData();
        if (m_accountsList.isEmpty())
            addAccount();
        else
            quickStart();
        break;
    }
    navigationItem()->setLeftBarButtonItem(editButtonItem());
    // The Add button leads to the same addAccount path as a missing list.
    auto *add = new BarButtonItem(BarButtonItem::SystemItem::Add, this);
    connect(add, &BarButtonItem::triggered, this, &RootViewController::addAccount);
    navigationItem()->setRightBarButtonItem(add);
}

void RootViewController::reloadTable()
{
    if (m_tableView)
        m_tableView->reloadData();
}

int RootViewController::numberOfRowsInSection(TableView *, int)
{
    // The section argument is ignored; every section reports the whole list.
    return int(m_accountsList.size());
}

TableViewCell *RootViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    TableViewCell *cell = TableViewCell::dequeueOrMake(tableView, kCellIdentifier);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    // value() gives an empty QVariant for a row outside the list, so such a row shows an empty
    // label.
    cell->textLabel()->setText(m_accountsList.value(indexPath.row).toMap().value(kId).toString());
    return cell;
}

void RootViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The row is deselected first, so it does not stay highlighted even when the index is then
    // rejected.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= m_accountsList.size())
        return;
    openEntry(m_accountsList.at(indexPath.row).toMap());
}

void RootViewController::commitEditingStyle(TableView *tableView, EditingStyle style, const IndexPath &indexPath)
{
    // Only Delete acts, and a row outside the list is ignored, so the table and m_accountsList
    // keep the same rows.
    if (style != EditingStyle::Delete || indexPath.row < 0 || indexPath.row >= m_accountsList.size())
        return;
    // The entry leaves memory and the table before the save is tried.
    m_accountsList.removeAt(indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, RowAnimation::Fade);
    // On a serialisation failure the file stays as it was.
    if (!AccountList::save(m_accountsList))
        qCWarning(lcShell) << "account list not written";
}

void RootViewController::setEditing(bool editing, bool animated)
{
    // The base records the state first; the table follows only if loadView has already created it.
    ViewController::setEditing(editing, animated);
    if (m_tableView)
        m_tableView->setEditing(editing, animated);
}

void RootViewController::addAccount()
{
    if (!m_accountViewController)
        return;
    // The shared account form is pointed at this list and at the shell again on every
    // presentation.
    m_accountViewController->setRootViewController(this);
    m_accountViewController->setTwitterController(m_twitterController);
    presentModalViewController(m_accountViewController, true);
    // Focus goes to the id field after presenting, so typing starts there.
    m_accountViewController->idTextField()->setFocus();
}

// Could be declared const, but it retitles the screens this one holds.
void RootViewController::titleTimelines() // NOLINT(readability-make-member-function-const)
{
    // These calls dereference without checks; the only caller, quickStart, has already returned if
    // the shell is gone.
    homeViewController()->setTitle(tr("Home"));
    mentionsViewController()->setTitle(tr("Mentions"));
    messageViewController()->setTitle(tr("Messages"));
    favoriteViewController()->setTitle(tr("Favorites"));
}

void RootViewController::quickStart()
{
    // With an empty list or a deleted shell, nothing starts.
    if (m_accountsList.isEmpty() || !m_twitterController)
        return;
    // Always the first entry: for the list [alice, bob], "alice" is stored under "id" in the
    // settings, and the shell is titled "alice".
    m_tempDic = m_accountsList.first().toMap();
    const QString id = m_tempDic.value(kId).toString();
    m_twitterController->setUsername(id);
    m_twitterController->setPassword(m_tempDic.value(kPassword).toString());
    SettingsStore::standard().setObject(id, kId);
    titleTimelines();
    // Pushed without animation, and unlike openEntry without checking for a cached token, without
    // resetForAccount and without preparing the favorites.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(m_twitterController, false);
    m_twitterController->setTitle(id);
    NetworkActivityIndicator::shared().setVisible(true);
    homeViewController()->prepare();
    messageViewController()->prepare();
    messageViewController()->setInBox(true);
    mentionsViewController()->prepare();
}

void RootViewController::openEntry(const QVariantMap &entry)
{
    m_tempDic = entry;
    const QString id = entry.value(kId).toString();
    m_twitterController->setUsername(id);
    m_twitterController->setPassword(entry.value(kPassword).toString());
    // openEntry resets the shell's title, whereas quickStart sets it to the id.
    m_twitterController->resetTitle();
    SettingsStore::standard().setObject(id, kId);

    // Without a cached token the shell is neither reset nor pushed; only sign-in starts.
    if (cachedTwitterOAuthDataForUsername(id).isEmpty()) {
        doOAuth();
        return;
    }

    MessageViewController *messages = messageViewController();
    FavoriteViewController *favorites = favoriteViewController();
    // All four timelines get resetForAccount before any of them is prepared.
    for (TimelineViewController *timeline : {static_cast<TimelineViewController *>(homeViewController()),
             static_cast<TimelineViewController *>(mentionsViewController()),
             static_cast<TimelineViewController *>(messages), static_cast<TimelineViewController *>(favorites)})
        timeline->resetForAccount();

    homeViewController()->prepare();
    messages->prepare();
    messages->setInBox(true);
    mentionsViewController()->prepare();
    // The favorites are marked loaded before prepare; quickStart leaves them untouched.
    favorites->setLoaded(true);
    favorites->prepare();

    if (NavigationController *nav = navigationController())
        nav->pushViewController(m_twitterController, true);
}

OAuthSignInController *RootViewController::OAuthController() const
{
    return m_OAuthController.data();
}

void RootViewController::doOAuth()
{
    // A screen of an earlier sign-in still up goes first; it keeps nothing.
    if (m_OAuthController) {
        m_OAuthController->setDelegate(nullptr);
        m_OAuthController->dismissModalViewControllerAnimated(false);
    }
    // Assigning the new client destroys the previous one; the old screen was dismissed with its
    // delegate cleared first, so it cannot call back.
    m_signInClient = std::make_unique<OAuthServiceClient>(this);
    const AppConfig &config = AppConfig::current();
    m_signInClient->setConsumerKey(config.consumerKey);
    m_signInClient->setConsumerSecret(config.consumerSecret);
    // The token is this entry's, whether or not the service names the account.
    m_signingIn = m_tempDic.value(kId).toString();
    // The client gets the entry's id with an empty password.
    m_signInClient->setUsername(m_signingIn, QString());
    // Waits for the service's answer.
    m_signInClient->requestRequestToken();

    auto controller = std::make_unique<OAuthSignInController>(m_signInClient.get(), OAuthSignInController::Portrait);
    controller->setDelegate(this);
    // The QPointer is taken before release, so it reads null once the presentation deletes the
    // screen.
    m_OAuthController = controller.get();
    // Without a parent the presentation owns the screen and deletes it once
    // it has dismissed itself.
    presentModalViewController(controller.release(), true);
    // Emitted after the screen has been presented.
    emit signInRequested(m_tempDic);
}

QString RootViewController::cachedTwitterOAuthDataForUsername(const QString &)
{
    // The username argument is ignored; the key is always m_tempDic's "id", so signing in entry
    // "alice" reads and writes alice's token whatever name the client passes.
    return CredentialStore::shared().tokenData(m_tempDic.value(kId).toString());
}

void RootViewController::storeCachedTwitterOAuthData(const QString &data, const QString &)
{
    CredentialStore::shared().setTokenData(m_tempDic.value(kId).toString(), data);
}

void RootViewController::signInAgain(const QString &screenName)
{
    // Starts from a map holding only the name; an entry of the list with the same id replaces it
    // and brings its password along, and if several entries match, the last one wins.
    m_tempDic = QVariantMap{{kId, screenName}};
    for (const QVariant &entry : std::as_const(m_accountsList)) {
        if (entry.toMap().value(kId).toString() == screenName)
            m_tempDic = entry.toMap();
    }
    // Set before doOAuth, so that the authenticated callback can tell this sign-in from an
    // ordinary one.
    m_signingInAgain = screenName;
    doOAuth();
}

void RootViewController::OAuthTwitterControllerAuthenticatedWithUsername(QObject *, const QString &)
{
    // The service says whom the token signs in. Signed in again from the
    // open account's shell, its timelines go on; otherwise the list stays
    // and choosing the row again opens the account.
    qCInfo(lcShell, "Sign-in finished for the chosen account");
    // The answer to this request arrives through the ServiceClientDelegate methods below.
    if (m_signInClient)
        m_signInClient->verifyCredentials();
    // std::exchange clears the marker whatever follows, so a later ordinary sign-in never reloads.
    // The reload happens only if the shell still shows that account and a token is now stored.
    const QString again = std::exchange(m_signingInAgain, QString());
    if (!again.isEmpty() && m_twitterController && m_twitterController->username() == again
        && !CredentialStore::shared().tokenData(again).isEmpty())
        m_twitterController->reloadTimelines();
}

void RootViewController::OAuthTwitterControllerFailed(QObject *)
{
    // A failure clears the marker too, and so does a cancel below.
    m_signingInAgain.clear();
    qCInfo(lcShell, "Sign-in: access was denied");
}

void RootViewController::OAuthTwitterControllerCanceled(QObject *)
{
    m_signingInAgain.clear();
    qCInfo(lcShell, "Sign-in cancelled");
}

void RootViewController::requestFailed(const QString &, const ServiceError &error)
{
    // Only logs; the token that was stored stays as it is.
    qCInfo(lcShell, "Sign-in request failed: %s %d", qPrintable(error.domain), error.code);
}

void RootViewController::requestSucceeded(const QString &)
{
    qCInfo(lcShell, "Sign-in request succeeded");
}

void RootViewController::userInfoReceived(const QVariantList &records, const QString &)
{
    if (records.isEmpty())
        return;
    // Only the first record's "screen_name" is checked, and case-insensitively, so "Alice" against
    // "alice" warns of nothing; an empty name also passes.
    const QString signedIn = records.constFirst().toMap().value(QStringLiteral("screen_name")).toString();
    if (signedIn.isEmpty() || signedIn.compare(m_signingIn, Qt::CaseInsensitive) == 0)
        return;
    qCWarning(lcShell, "Sign-in: the service signed in another account than the entry's");
    // Only an alert; the token stays stored under the entry's id.
    AlertView::showMessage(tr("Another Account"),
        tr(R"(The service signed you in as "%1", not as "%2". The account "%2" will show what "%1" sees.)")
            .arg(signedIn, m_signingIn));
}
