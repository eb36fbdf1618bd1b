#include "DemoScreenshots.h"

#include "AccountViewController.h"
#include "AppWindow.h"
#include "ComposeDemo.h"
#include "CredentialStore.h"
#include "DetailViewController.h"
#include "HomeViewController.h"
#include "NavigationController.h"
#include "OAuthSignInController.h"
#include "PictureViewController.h"
#include "QuillpostAppDelegate.h"
#include "RootViewController.h"
#include "TableView.h"
#include "TweetPageView.h"
#include "TwitterController.h"
#include "ViewController.h"
#include "WebViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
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
        captureTweetScreens();
        writeAndPost(shell);
    } else {
        out() << "the account did not open; no timeline pictures" << Qt::endl;
        ++m_failures;
    }
    emit finished(m_failures == 0 ? 0 : 1);
}

void DemoScreenshots::captureTweetScreens()
{
    TwitterController *shell = m_delegate.twitterController();
    NavigationController *navigation = m_delegate.navigationController();
    shell->chooseTab(0);
    HomeViewController *home = shell->homeViewController();
    // The demo world's answer with a picture: a thumbnail and a reply line.
    const QVariantList list = home->receivedStatuses();
    int row = -1;
    for (int i = 0; i < list.size() && row < 0; ++i) {
        if (list[i].toMap().value(QStringLiteral("text")).toString().contains(QLatin1String("Mine from last week")))
            row = i;
    }
    if (row < 0) {
        out() << "no entry with a picture in Home; no tweet page pictures" << Qt::endl;
        ++m_failures;
        return;
    }
    home->didSelectRowAtIndexPath(home->myView(), IndexPath{1, row});
    auto *page = qobject_cast<DetailViewController *>(navigation->topViewController());
    if (!page) {
        out() << "the tweet page did not open" << Qt::endl;
        ++m_failures;
        return;
    }
    settle(10000, [page] { return page->webView() && page->webView()->pendingThumbnails() == 0; });
    capture(QStringLiteral("09-tweet-page"));

    static const QRegularExpression address(QStringLiteral(R"(https?://\S+)"));
    const QString pictureLink = address.match(list[row].toMap().value(QStringLiteral("text")).toString()).captured();
    page->routeLink(pictureLink);
    if (auto *viewer = qobject_cast<PictureViewController *>(navigation->topViewController())) {
        settle(15000, [viewer] { return !viewer->isLoading(); });
        capture(QStringLiteral("10-picture"));
        navigation->popViewControllerAnimated(false);
    } else {
        out() << "the picture viewer did not open for " << pictureLink << Qt::endl;
        ++m_failures;
    }

    QString webLink;
    for (const QVariant &entry : list) {
        const QString link = address.match(entry.toMap().value(QStringLiteral("text")).toString()).captured();
        if (webLink.isEmpty() && link.contains(QLatin1String("/notes/")))
            webLink = link;
    }
    page->routeLink(webLink);
    if (auto *browser = qobject_cast<WebViewController *>(navigation->topViewController())) {
        settle(90000, [browser] { return !browser->isLoading() && browser->title() != WebViewController::tr("Web"); });
        capture(QStringLiteral("11-browser"));
        navigation->popViewControllerAnimated(false);
    } else {
        out() << "the browser did not open for " << webLink << Qt::endl;
        ++m_failures;
    }
    navigation->popViewControllerAnimated(false);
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

void DemoScreenshots::signIn()
{
    RootViewController *root = m_delegate.rootViewController();
    const int row = int(root->accountsList().size()) - 1;
    root->didSelectRowAtIndexPath(root->tableView(), IndexPath{0, row});
    OAuthSignInController *signIn = root->OAuthController();
    if (!signIn) {
        out() << "no sign-in screen appeared" << Qt::endl;
        ++m_failures;
        return;
    }
    // The real flow: the service's page, typed into by a script as a person would.
    settle(20000, [signIn] { return signIn->isPageReady(); });
    capture(QStringLiteral("03-sign-in"));
    signIn->fillAndAllowWhenReady(kDemoName, kDemoPassword);
    const bool signedIn = settle(30000,
        [root] { return !CredentialStore::shared().tokenData(kDemoName).isEmpty() && !root->modalViewController(); });
    out() << (signedIn ? "signed in as " : "sign-in FAILED for ") << kDemoName << Qt::endl;
    if (!signedIn)
        ++m_failures;
}
