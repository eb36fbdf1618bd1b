#include "DemoScreenshots.h"

#include "AccountViewController.h"
#include "ActionSheet.h"
#include "AppWindow.h"
#include "BarButtonItem.h"
#include "ComposeDemo.h"
#include "CredentialStore.h"
#include "HomeViewController.h"
#include "MoreViewController.h"
#include "MyListViewController.h"
#include "NavigationController.h"
#include "OAuthSignInController.h"
#include "QuillpostAppDelegate.h"
#include "RootViewController.h"
#include "ScreenRouter.h"
#include "TableView.h"
#include "TableViewCell.h"
#include "TimelineScreens.h"
#include "TimelineViewController.h"
#include "TwitterController.h"
#include "UserViewController.h"
#include "ViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextStream>
#include <QThread>

namespace {

const QString kDemoName = QStringLiteral("alice");
const QString kDemoPassword = QStringLiteral("wonderland");

// Runs the event loop until done() holds or ms pass.
template<typename Done>
bool settle(int ms, Done done)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        ViewController::finishRunningAnimations();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

void settle(int ms)
{
    settle(ms, [] { return false; });
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

} // namespace

DemoScreenshots::DemoScreenshots(QuillpostAppDelegate &delegate, const QString &directory, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_directory(directory)
{
}

bool DemoScreenshots::capture(const QString &name)
{
    settle(400);
    const QString path = QDir(m_directory).filePath(name + QStringLiteral(".png"));
    const bool saved = m_delegate.window()->grab().save(path);
    out() << (saved ? "wrote " : "FAILED to write ") << path << Qt::endl;
    if (!saved)
        ++m_failures;
    return saved;
}

void DemoScreenshots::run()
{
    QDir().mkpath(m_directory);
    RootViewController *root = m_delegate.rootViewController();
    AccountViewController *entry = root->accountViewController();
    if (root->modalViewController() == entry) {
        // First start: the entry screen is up; add the demo account through it.
        entry->idTextField()->setText(kDemoName);
        entry->passwordTextField()->setText(kDemoPassword);
        capture(QStringLiteral("01-add-account"));
        entry->addAccountButtonPressed();
    }
    capture(QStringLiteral("02-accounts"));

    if (CredentialStore::shared().tokenData(kDemoName).isEmpty())
        signIn();

    // Opening the account (again) shows the shell with its timelines.
    TwitterController *shell = m_delegate.twitterController();
    if (root->navigationController() && root->navigationController()->topViewController() != shell) {
        const int row = int(root->accountsList().size()) - 1;
        root->didSelectRowAtIndexPath(root->tableView(), IndexPath{0, row});
    }
    if (root->navigationController()->topViewController() == shell) {
        const QStringList names{QStringLiteral("04-home"), QStringLiteral("05-mentions"), QStringLiteral("06-messages"),
            QStringLiteral("07-favorites"), QStringLiteral("08-more")};
        for (int tab = 0; tab < names.size(); ++tab) {
            shell->chooseTab(tab);
            settle(tab == 0 ? 4000 : 2500);
            capture(names[tab]);
        }
        pictureMoreTimelines();
        writeAndPost(shell);
        picturePeople();
    } else {
        out() << "the account did not open; no timeline pictures" << Qt::endl;
        ++m_failures;
    }
    emit finished(m_failures == 0 ? 0 : 1);
}

void DemoScreenshots::pictureMoreTimelines()
{
    TwitterController *shell = m_delegate.twitterController();
    NavigationController *nav = shell->navigationController();
    // Each screen over the shell, pictured once its first reply is in, then
    // taken off again. The default seed makes the same ids on every start:
    // alice's first list is 7000000101.
    const struct
    {
        const char *open;
        const char *name;
    } screens[] = {
        {"search:#rainyday", "20-search"},
        {"trends", "21-trends"},
        {"public", "23-public"},
        {"user:bob", "24-bob-tweets"},
        {"favorites:bob", "25-bob-favorites"},
        {"friends:bob", "26-bob-friends"},
        {"followers:bob", "27-bob-followers"},
        {"list:alice/7000000101", "28-alice-list"},
    };
    for (const auto &screen : screens) {
        if (!TimelineScreens::openFromArgument(shell, QString::fromLatin1(screen.open)))
            continue;
        settle(3000);
        capture(QString::fromLatin1(screen.name));
        if (QLatin1String(screen.open) == QLatin1String("trends")) {
            // A trend opens its search.
            auto *trends = qobject_cast<TimelineViewController *>(nav->topViewController());
            if (trends && !trends->receivedStatuses().isEmpty()) {
                trends->didSelectRowAtIndexPath(trends->myView(), IndexPath{1, 0});
                settle(3000);
                capture(QStringLiteral("22-trend-search"));
                nav->popViewControllerAnimated(false);
            }
        }
        nav->popViewControllerAnimated(false);
        settle(200);
    }
}

void DemoScreenshots::writeAndPost(TwitterController *shell)
{
    shell->chooseTab(0);
    ComposeDemo::Steps steps;
    steps.capture = [this](const QString &name) { capture(name); };
    steps.settle = [](int ms, const std::function<bool()> &done) { return settle(ms, done); };
    const int failed = ComposeDemo::run(shell, shell->homeViewController()->receivedStatuses(), kDemoName, steps);
    if (failed > 0) {
        out() << failed << " writing steps did not finish" << Qt::endl;
        m_failures += failed;
    }
    // The new entries on Home, the picture's address among them.
    shell->refreshCurrentTab();
    settle(4000);
    capture(QStringLiteral("33-home-posted"));
}

OAuthSignInController *DemoScreenshots::openSignIn()
{
    RootViewController *root = m_delegate.rootViewController();
    const int row = int(root->accountsList().size()) - 1;
    root->didSelectRowAtIndexPath(root->tableView(), IndexPath{0, row});
    OAuthSignInController *signIn = root->OAuthController();
    if (!signIn) {
        out() << "no sign-in screen appeared" << Qt::endl;
        ++m_failures;
        return nullptr;
    }
    settle(20000, [signIn] { return signIn->isPageReady(); });
    return signIn;
}

void DemoScreenshots::signIn()
{
    RootViewController *root = m_delegate.rootViewController();
    // The real flow: the service's page, pressed and typed into by a script
    // as a person would. First access is denied: the list stays, nothing kept.
    OAuthSignInController *signIn = openSignIn();
    if (!signIn)
        return;
    capture(QStringLiteral("03-sign-in"));
    signIn->pressDeny();
    const bool denied = settle(20000, [root] { return !root->modalViewController(); })
        && CredentialStore::shared().tokenData(kDemoName).isEmpty();
    out() << (denied ? "denied access once for " : "Deny FAILED for ") << kDemoName << Qt::endl;
    if (!denied)
        ++m_failures;

    // Then allowed.
    signIn = openSignIn();
    if (!signIn)
        return;
    signIn->fillAndAllowWhenReady(kDemoName, kDemoPassword);
    const bool signedIn = settle(30000,
        [root] { return !CredentialStore::shared().tokenData(kDemoName).isEmpty() && !root->modalViewController(); });
    out() << (signedIn ? "signed in as " : "sign-in FAILED for ") << kDemoName << Qt::endl;
    if (!signedIn)
        ++m_failures;
}

void DemoScreenshots::picturePeople()
{
    TwitterController *shell = m_delegate.twitterController();
    NavigationController *navigation = m_delegate.navigationController();
    MoreViewController *more = shell->moreViewController();
    ScreenRouter &router = ScreenRouter::shared();
    auto backToShell = [&] {
        ActionSheet::dismissAll();
        while (navigation->topViewController() != shell && navigation->viewControllers().size() > 1)
            navigation->popViewControllerAnimated(false);
        settle(300);
    };
    auto lookedUp = [](UserViewController *profile) {
        return [profile] { return profile->label1()->text() != QLatin1String("Loading"); };
    };

    // bob, as a friends list opens him: counts and follow state from the service.
    ScreenRouter::open(router.profile, QStringLiteral("profile"), more, QStringLiteral("friends"),
        QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("bob")}}, SharedPictureCache());
    if (auto *profile = qobject_cast<UserViewController *>(navigation->topViewController())) {
        settle(8000, lookedUp(profile));
        capture(QStringLiteral("09-profile-bob"));
        // The panel with bob's lists to subscribe to.
        profile->showHisList();
        settle(8000, [profile] { return !profile->receivedStatuses().isEmpty(); });
        capture(QStringLiteral("10-profile-bob-lists"));
        profile->cancelList();
    }
    backToShell();

    ScreenRouter::open(router.myProfile, QStringLiteral("my profile"), more);
    if (auto *profile = qobject_cast<UserViewController *>(navigation->topViewController())) {
        settle(8000, lookedUp(profile));
        capture(QStringLiteral("11-my-profile"));
        if (profile->editButton()) {
            profile->editButton()->trigger();
            capture(QStringLiteral("12-my-profile-edit-sheet"));
            // "Description", the fourth field.
            if (ActionSheet *sheet = profile->editProfileSheet())
                sheet->dismissWithClickedButtonIndex(4);
            capture(QStringLiteral("13-my-profile-edit-description"));
            if (ViewController *editor = profile->modalViewController())
                editor->dismissModalViewControllerAnimated(false);
        }
    }
    backToShell();

    ScreenRouter::open(router.myLists, QStringLiteral("my lists"), more);
    if (auto *lists = qobject_cast<MyListViewController *>(navigation->topViewController())) {
        settle(8000, [lists] { return lists->listLoaded() && lists->receivedStatuses2().has_value(); });
        capture(QStringLiteral("14-my-lists"));
        // A list's tweets, once the list screen is there to show them.
        if (router.listTimeline && lists->receivedStatuses() && !lists->receivedStatuses()->isEmpty()) {
            lists->didSelectRowAtIndexPath(lists->tableView(), MyListViewController::rowOfList(0, 0));
            settle(4000);
            capture(QStringLiteral("15-list-tweets"));
        }
    }
    backToShell();
}
