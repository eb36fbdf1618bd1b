/*
 * Builds the application's window and its screen tree, then carries it through launch, URL opening
 * and termination. The constructor registers the screen openers, creates the shell, the account
 * form and the account list as children of the window, and installs a credential notice handler
 * that the destructor clears again. applicationDidFinishLaunching puts the navigation stack into
 * the window, restores its geometry and checks reachability once. applicationWillTerminate saves
 * the geometry, resets the stored "url" to "home" and flushes the timeline caches.
 * filesWrittenWhole collects the files replaced whole, and removeLeftOverCopies hands that list to
 * the cleanup of stale temporaries.
 */
#include "QuillpostAppDelegate.h"

#include "AccountList.h"
#include "AccountViewController.h"
#include "AlertView.h"
#include "AppConfig.h"
#include "AppWindow.h"
#include "AtomicFile.h"
#include "ComposeOpeners.h"
#include "CredentialStore.h"
#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "MentionsViewController.h"
#include "MessageViewController.h"
#include "NavigationController.h"
#include "NearbyScreens.h"
#include "PeopleScreens.h"
#include "Reachability.h"
#include "RootViewController.h"
#include "ScreenRouter.h"
#include "SettingsStore.h"
#include "TimelineCache.h"
#include "TimelineScreens.h"
#include "TweetScreens.h"
#include "TwitterController.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Settings key under which the window geometry is saved at termination and read back at launch.
const QString kWindowGeometryKey = QStringLiteral("windowGeometry");

} // namespace

QuillpostAppDelegate::QuillpostAppDelegate(QObject *parent)
    : QObject(parent)
    , m_window(std::make_unique<AppWindow>())
{
    TweetScreens::registerOpeners(ScreenRouter::shared());
    NearbyScreens::registerOpeners();
    TimelineScreens::registerOpeners(ScreenRouter::shared());
    ComposeOpeners::install();
    PeopleScreens::registerOpeners();
    // The window owns every screen through the widget tree.
    m_twitterController = new TwitterController(m_window.get());
    m_accountViewController = new AccountViewController(m_window.get());
    // The root list needs the shell and the account form when it is built, and the shell gets the
    // root list back afterwards, so the shell and the form are created first, then the root list,
    // then setRootViewController.
    m_rootViewController = new RootViewController(m_twitterController, m_accountViewController, m_window.get());
    m_twitterController->setRootViewController(m_rootViewController);
    // The navigation stack starts with the root list as its only screen; it goes into the window
    // only at launch.
    m_navigationController = new NavigationController(m_rootViewController, m_window.get());
    // The shell and the account form stay hidden until the root list pushes or presents them.
    m_twitterController->hide();
    m_accountViewController->hide();

    // The handler is process-wide state in CredentialStore, installed for as long as this delegate
    // lives.
    CredentialStore::setNoticeHandler([](const QString &notice) {
        // Told after the store call that found it has returned.
        QTimer::singleShot(
            0, qApp, [notice] { AlertView::showMessage(tr("Passwords Must Be Entered Again"), notice); });
    });
}

QuillpostAppDelegate::~QuillpostAppDelegate()
{
    // An empty handler, so later notices reach nothing that this delegate installed.
    CredentialStore::setNoticeHandler({});
}

QString QuillpostAppDelegate::hostName()
{
    return AppConfig::current().reachabilityHost;
}

void QuillpostAppDelegate::applicationDidFinishLaunching()
{
    m_navigationController->setBarStyle(NavigationController::BarStyle::Black);
    m_window->setRootViewController(m_navigationController);
    // On a first launch the key is unset, and an empty byte array is passed to restoreGeometry.
    m_window->restoreGeometry(SettingsStore::standard().objectForKey(kWindowGeometryKey).toByteArray());
    m_window->show();

    // Reachability is checked only here, once; only NotReachable shows the alert, and m_nonetwork
    // is a QPointer, so it reads null once that alert is deleted.
    Reachability reachability(hostName());
    m_internetConnectionStatus = reachability.internetConnectionStatus();
    if (m_internetConnectionStatus == Reachability::NotReachable) {
        m_nonetwork = AlertView::showMessage(tr("No Service"), tr("No internet connection is detected."));
    }
}

bool QuillpostAppDelegate::handleOpenURL(const QUrl &url)
{
    // Only URLs of our own scheme choose a tab; anything else is not for us.
    if (!url.isValid() || url.scheme().compare(AppConfig::current().urlScheme, Qt::CaseInsensitive) != 0)
        return false;
    SettingsStore::standard().setObject(url.host(), QStringLiteral("url"));
    return true;
}

void QuillpostAppDelegate::applicationWillTerminate()
{
    SettingsStore &settings = SettingsStore::standard();
    settings.setObject(m_window->saveGeometry(), kWindowGeometryKey);
    // Resetting "url" to "home" here means a host stored by handleOpenURL lasts only until the
    // next termination.
    settings.setObject(QStringLiteral("home"), QStringLiteral("url"));
    // The lists' cache files are written off the window's thread: all of
    // them reach the disk before the process ends.
    TimelineCache::flushAll();
}

QStringList QuillpostAppDelegate::filesWrittenWhole() const
{
    // The four fixed files come first: the account list, the settings and the two credential
    // files.
    QStringList files{AccountList::filePath(), SettingsStore::standard().filePath(),
        CredentialStore::encryptedFilePath(), CredentialStore::encryptedFileKeyPath()};
    // Dereferenced without a check; the constructor always creates the shell.
    const TwitterController &shell = *m_twitterController;
    for (const TimelineViewController *timeline :
        std::initializer_list<const TimelineViewController *>{shell.homeViewController(),
            shell.mentionsViewController(), shell.messageViewController(), shell.favoriteViewController()}) {
        // A timeline with an empty cache path adds nothing, so the list holds the four fixed files
        // plus up to four caches.
        const QString cache = timeline->cacheFilePath();
        if (!cache.isEmpty())
            files.append(cache);
    }
    return files;
}

QStringList QuillpostAppDelegate::removeLeftOverCopies() const
{
    // Returns whatever removeStaleTemporaries reports for exactly the paths from
    // filesWrittenWhole.
    return AtomicFile::removeStaleTemporaries(filesWrittenWhole());
}
