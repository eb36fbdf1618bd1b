#include "DemoScreenshots.h"

#include "AccountViewController.h"
#include "ActivitySpinner.h"
#include "AppWindow.h"
#include "ArOverlay.h"
#include "ComposeDemo.h"
#include "CredentialStore.h"
#include "HeadingSource.h"
#include "HomeViewController.h"
#include "MapAnnotation.h"
#include "MapView.h"
#include "NavigationController.h"
#include "NearViewController.h"
#include "OAuthSignInController.h"
#include "QuillpostAppDelegate.h"
#include "RootViewController.h"
#include "ScreenRouter.h"
#include "TableView.h"
#include "TheArViewController.h"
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
        writeAndPost(shell);
        captureNearBy(shell);
    } else {
        out() << "the account did not open; no timeline pictures" << Qt::endl;
        ++m_failures;
    }
    emit finished(m_failures == 0 ? 0 : 1);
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

void DemoScreenshots::captureNearBy(ViewController *from)
{
    NavigationController *navigation = from->navigationController();
    ScreenRouter::open(ScreenRouter::shared().nearBy, QStringLiteral("Near By"), from);
    auto *nearBy = qobject_cast<NearViewController *>(navigation->topViewController());
    if (!nearBy) {
        out() << "the near-by map did not open" << Qt::endl;
        ++m_failures;
        return;
    }
    // Pins come in batches every 2 seconds once the searches have answered;
    // then the tiles and the pins' fading in.
    const bool pinned = settle(30000, [nearBy] {
        MapView *map = nearBy->myMapView();
        return map && map->annotationCount() >= 10 && map->tileLoader().requestsRunning() == 0
            && map->tileLoader().requestsQueued() == 0;
    });
    out() << "near-by pins: " << (nearBy->myMapView() ? nearBy->myMapView()->annotationCount() : 0) << Qt::endl;
    if (!pinned)
        ++m_failures;
    // The spinner fades away 5 seconds after the first pins.
    settle(8000, [nearBy] { return !nearBy->indicator() || !nearBy->indicator()->isVisible(); });
    capture(QStringLiteral("09-near-by"));

    // A callout: the pin nearest the middle of the map.
    MapView *map = nearBy->myMapView();
    const QPointF middle(map->width() / 2.0, map->height() / 2.0);
    std::shared_ptr<MapAnnotation> nearest;
    double best = 1e300;
    for (const auto &annotation : map->annotations()) {
        const QPointF at = map->convertCoordinateToPoint(annotation->coordinate()) - middle;
        const double distance = at.x() * at.x() + at.y() * at.y();
        if (distance < best && !annotation->title().isEmpty()) {
            best = distance;
            nearest = annotation;
        }
    }
    if (nearest) {
        map->selectAnnotation(nearest.get());
        capture(QStringLiteral("10-near-by-callout"));
        map->deselectAnnotation();
    }

    nearBy->showNearListView();
    settle(1500);
    capture(QStringLiteral("11-near-by-list"));
    navigation->popViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
    settle(300);

    ScreenRouter::open(ScreenRouter::shared().nearByAugmented, QStringLiteral("Near By (AR Mode)"), from);
    auto *augmented = qobject_cast<TheArViewController *>(navigation->topViewController());
    if (!augmented) {
        out() << "the augmented-reality view did not open" << Qt::endl;
        ++m_failures;
        return;
    }
    const bool placed
        = settle(30000, [augmented] { return augmented->vc() && augmented->vc()->coordinateCount() >= 3; });
    if (!placed) {
        out() << "the augmented-reality view got no places" << Qt::endl;
        ++m_failures;
        return;
    }
    // Face the way with the most places in sight, as a person turning round would.
    ArOverlay *overlay = augmented->vc();
    int bestHeading = 0;
    int mostInView = -1;
    for (int heading = 0; heading < 360; heading += 5) {
        overlay->headingSource().setHeading(heading);
        int inView = 0;
        for (const auto &place : overlay->coordinates())
            inView += overlay->placementOf(place.get()).inView ? 1 : 0;
        if (inView > mostInView) {
            mostInView = inView;
            bestHeading = heading;
        }
    }
    overlay->headingSource().setHeading(bestHeading);
    settle(500);
    capture(QStringLiteral("12-near-by-ar"));
    navigation->popViewControllerAnimated(false);
}
