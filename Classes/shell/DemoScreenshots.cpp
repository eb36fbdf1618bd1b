#include "DemoScreenshots.h"

#include "AccountViewController.h"
#include "AppWindow.h"
#include "ComposeDemo.h"
#include "CredentialStore.h"
#include "HomeViewController.h"
#include "NavigationController.h"
#include "OAuthSignInController.h"
#include "QuillpostAppDelegate.h"
#include "RootViewController.h"
#include "TableView.h"
#include "TimelineScreens.h"
#include "TimelineViewController.h"
#include "TwitterController.h"
#include "ViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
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
