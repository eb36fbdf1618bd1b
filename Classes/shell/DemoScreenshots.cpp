/*
 * Drives the running app through a fixed demo tour and saves a PNG of the window into one
 * directory at each stop. run() adds the demo account if the entry screen is up and signs in
 * through the service page when no token is stored. It then opens the account and walks the tabs,
 * a tweet page, more timelines, composing, profiles and the near-by screens. Each step waits with
 * settle() for a condition or a fixed time. Every missing screen or failed write raises
 * m_failures, which finished() reports as exit code 0 or 1.
 */
#include "DemoScreenshots.h"

#include "AccountViewController.h"
#include "ActionSheet.h"
#include "ActivitySpinner.h"
#include "AppWindow.h"
#include "ArOverlay.h"
#include "BarButtonItem.h"
#include "ComposeDemo.h"
#include "CredentialStore.h"
#include "DetailViewController.h"
#include "HeadingSource.h"
#include "HomeViewController.h"
#include "MapAnnotation.h"
#include "MapView.h"
#include "MoreViewController.h"
#include "MyListViewController.h"
#include "NavigationController.h"
#include "NearViewController.h"
#include "OAuthSignInController.h"
#include "PictureViewController.h"
#include "QuillpostAppDelegate.h"
#include "RootViewController.h"
#include "ScreenRouter.h"
#include "TableView.h"
#include "TableViewCell.h"
#include "TheArViewController.h"
#include "TimelineScreens.h"
#include "TimelineViewController.h"
#include "TweetPageView.h"
#include "TwitterController.h"
#include "UserViewController.h"
#include "ViewController.h"
#include "WebViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <utility>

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
    // A plain delay: the condition never holds, so it always runs the full time and returns false.
    settle(ms, [] { return false; });
}

QTextStream &out()
{
    // One stream on standard output, shared by every message; Qt::endl flushes after each line.
    static QTextStream stream(stdout);
    return stream;
}

} // namespace

DemoScreenshots::DemoScreenshots(QuillpostAppDelegate &delegate, QString directory, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_directory(std::move(directory))
{
}

bool DemoScreenshots::capture(const QString &name)
{
    // Waits first so animations and pending repaints are finished before the window is grabbed.
    settle(400);
    const QString path = QDir(m_directory).filePath(name + QStringLiteral(".png"));
    // A failed save is counted, but the tour goes on.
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
    // Only when the entry screen is the modal on top; on later starts the account is already in
    // the list.
    if (root->modalViewController() == entry) {
        // First start: the entry screen is up; add the demo account through it.
        entry->idTextField()->setText(kDemoName);
        entry->passwordTextField()->setText(kDemoPassword);
        capture(QStringLiteral("01-add-account"));
        entry->addAccountButtonPressed();
    }
    capture(QStringLiteral("02-accounts"));

    // No stored token for the demo name means this account has not signed in, so the sign-in pass
    // runs before the account is opened.
    if (CredentialStore::shared().tokenData(kDemoName).isEmpty())
        signIn();

    // Opening the account (again) shows the shell with its timelines.
    TwitterController *shell = m_delegate.twitterController();
    if (root->navigationController() && root->navigationController()->topViewController() != shell) {
        // The demo account is taken to be the last row, where addEntry appends it.
        const int row = int(root->accountsList().size()) - 1;
        root->didSelectRowAtIndexPath(root->tableView(), IndexPath{0, row});
    }
    // Checked again, since selecting the row may have led to sign-in instead of the shell.
    if (root->navigationController()->topViewController() == shell) {
        const QStringList names{QStringLiteral("04-home"), QStringLiteral("05-mentions"), QStringLiteral("06-messages"),
            QStringLiteral("07-favorites"), QStringLiteral("08-more")};
        for (int tab = 0; tab < names.size(); ++tab) {
            shell->chooseTab(tab);
            settle(tab == 0 ? 4000 : 2500);
            capture(names[tab]);
        }
        captureTweetScreens();
        pictureMoreTimelines();
        writeAndPost(shell);
        picturePeople();
        captureNearBy(shell);
    } else {
        out() << "the account did not open; no timeline pictures" << Qt::endl;
        ++m_failures;
    }
    // The exit code for whoever waits on finished(): 0 only if no step failed.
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
    // Stops at the first match; row stays -1 when no status text has that phrase.
    for (int i = 0; i < list.size() && row < 0; ++i) {
        if (list[i].toMap().value(QStringLiteral("text")).toString().contains(QLatin1String("Mine from last week")))
            row = i;
    }
    if (row < 0) {
        out() << "no entry with a picture in Home; no tweet page pictures" << Qt::endl;
        ++m_failures;
        return;
    }
    // Row i of the received list is used as row i of section 1, the section the trends screen
    // below also selects from.
    home->didSelectRowAtIndexPath(home->myView(), IndexPath{1, row});
    auto *page = qobject_cast<DetailViewController *>(navigation->topViewController());
    if (!page) {
        out() << "the tweet page did not open" << Qt::endl;
        ++m_failures;
        return;
    }
    // Waits up to 10 s for the page's thumbnails to finish loading; the picture is taken either
    // way.
    settle(10000, [page] { return page->webView() && page->webView()->pendingThumbnails() == 0; });
    capture(QStringLiteral("10-tweet-page"));

    static const QRegularExpression address(QStringLiteral(R"(https?://\S+)"));
    // Takes the first http or https address in the chosen status's text; captured() is empty when
    // nothing matches.
    const QString pictureLink = address.match(list[row].toMap().value(QStringLiteral("text")).toString()).captured();
    page->routeLink(pictureLink);
    if (auto *viewer = qobject_cast<PictureViewController *>(navigation->topViewController())) {
        settle(15000, [viewer] { return !viewer->isLoading(); });
        capture(QStringLiteral("11-picture"));
        navigation->popViewControllerAnimated(false);
    } else {
        out() << "the picture viewer did not open for " << pictureLink << Qt::endl;
        ++m_failures;
    }

    QString webLink;
    // Keeps the first address on Home whose path contains /notes/; if there is none, webLink stays
    // empty.
    for (const QVariant &entry : list) {
        const QString link = address.match(entry.toMap().value(QStringLiteral("text")).toString()).captured();
        if (webLink.isEmpty() && link.contains(QLatin1String("/notes/")))
            webLink = link;
    }
    page->routeLink(webLink);
    if (auto *browser = qobject_cast<WebViewController *>(navigation->topViewController())) {
        // Done once loading has ended and the title is no longer the placeholder "Web", so the
        // picture shows a loaded page; allowed up to 90 s.
        settle(90000, [browser] { return !browser->isLoading() && browser->title() != WebViewController::tr("Web"); });
        capture(QStringLiteral("12-browser"));
        navigation->popViewControllerAnimated(false);
    } else {
        out() << "the browser did not open for " << webLink << Qt::endl;
        ++m_failures;
    }
    // This pop takes the tweet page off, back to Home.
    navigation->popViewControllerAnimated(false);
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
        {"search:#rainyday", "13-search"},
        {"trends", "14-trends"},
        {"public", "16-public"},
        {"user:bob", "17-bob-tweets"},
        {"favorites:bob", "18-bob-favorites"},
        {"friends:bob", "19-bob-friends"},
        {"followers:bob", "20-bob-followers"},
        {"list:alice/7000000101", "21-alice-list"},
    };
    for (const auto &screen : screens) {
        // A screen that openFromArgument does not open is skipped without counting a failure.
        if (!TimelineScreens::openFromArgument(shell, QString::fromLatin1(screen.open)))
            continue;
        settle(3000);
        capture(QString::fromLatin1(screen.name));
        if (QLatin1String(screen.open) == QLatin1String("trends")) {
            // A trend opens its search.
            auto *trends = qobject_cast<TimelineViewController *>(nav->topViewController());
            if (trends && !trends->receivedStatuses().isEmpty()) {
                // Row 0 of section 1 is the first trend.
                trends->didSelectRowAtIndexPath(trends->myView(), IndexPath{1, 0});
                settle(3000);
                capture(QStringLiteral("15-trend-search"));
                nav->popViewControllerAnimated(false);
            }
        }
        // Takes off the screen opened for this entry; in the trends case the trend's search was
        // already popped above.
        nav->popViewControllerAnimated(false);
        settle(200);
    }
}

void DemoScreenshots::writeAndPost(TwitterController *shell)
{
    shell->chooseTab(0);
    ComposeDemo::Steps steps;
    // ComposeDemo gets this class's capture and settle, so its pictures and waits are counted in
    // the same way.
    steps.capture = [this](const QString &name) { capture(name); };
    steps.settle = [](int ms, const std::function<bool()> &done) { return settle(ms, done); };
    // The return value is the number of steps that did not finish, and each is added to the
    // failures.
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
    // Selecting the last row opens the demo account; without a token the root then offers its
    // sign-in controller.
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
    // Deny passes only if the modal closes and no token is kept for the demo name, both within 20
    // s.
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
    // Fills in the name and password and presses allow once the page can take them; success needs
    // a token and the modal gone within 30 s.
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
    // Closes any action sheet and pops until the shell is on top, never past the bottom of the
    // stack.
    auto backToShell = [&] {
        ActionSheet::dismissAll();
        while (navigation->topViewController() != shell && navigation->viewControllers().size() > 1)
            navigation->popViewControllerAnimated(false);
        settle(300);
    };
    // A profile counts as looked up once its first label no longer reads "Loading".
    auto lookedUp = [](UserViewController *profile) {
        return [profile] { return profile->label1()->text() != QLatin1String("Loading"); };
    };

    // bob, as a friends list opens him: counts and follow state from the service.
    ScreenRouter::open(router.profile, QStringLiteral("profile"), more, QStringLiteral("friends"),
        QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("bob")}}, SharedPictureCache());
    if (auto *profile = qobject_cast<UserViewController *>(navigation->topViewController())) {
        settle(8000, lookedUp(profile));
        capture(QStringLiteral("22-profile-bob"));
        // The panel with bob's lists to subscribe to.
        profile->showHisList();
        settle(8000, [profile] { return !profile->receivedStatuses().isEmpty(); });
        capture(QStringLiteral("23-profile-bob-lists"));
        // Closes the lists panel before backToShell pops the profile.
        profile->cancelList();
    }
    backToShell();

    ScreenRouter::open(router.myProfile, QStringLiteral("my profile"), more);
    if (auto *profile = qobject_cast<UserViewController *>(navigation->topViewController())) {
        settle(8000, lookedUp(profile));
        capture(QStringLiteral("24-my-profile"));
        // Only when the profile offers an edit button; without one the edit pictures are skipped.
        if (profile->editButton()) {
            profile->editButton()->trigger();
            capture(QStringLiteral("25-my-profile-edit-sheet"));
            // "Description", the fourth field.
            if (ActionSheet *sheet = profile->editProfileSheet())
                sheet->dismissWithClickedButtonIndex(4);
            capture(QStringLiteral("26-my-profile-edit-description"));
            // The description editor is a modal over the profile; dismissing it leaves the profile
            // for backToShell to pop.
            if (ViewController *editor = profile->modalViewController())
                editor->dismissModalViewControllerAnimated(false);
        }
    }
    backToShell();

    ScreenRouter::open(router.myLists, QStringLiteral("my lists"), more);
    if (auto *lists = qobject_cast<MyListViewController *>(navigation->topViewController())) {
        // Waits until the list load is done and the second result set has arrived.
        settle(8000, [lists] { return lists->listLoaded() && lists->receivedStatuses2().has_value(); });
        capture(QStringLiteral("27-my-lists"));
        // A list's tweets, once the list screen is there to show them.
        if (router.listTimeline && lists->receivedStatuses() && !lists->receivedStatuses()->isEmpty()) {
            lists->didSelectRowAtIndexPath(lists->tableView(), MyListViewController::rowOfList(0, 0));
            settle(4000);
            capture(QStringLiteral("28-list-tweets"));
        }
    }
    backToShell();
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
    // Prints the pin count whether or not the wait succeeded; with no map it prints 0.
    out() << "near-by pins: " << (nearBy->myMapView() ? nearBy->myMapView()->annotationCount() : 0) << Qt::endl;
    if (!pinned)
        ++m_failures;
    // The spinner fades away 5 seconds after the first pins.
    settle(8000, [nearBy] { return !nearBy->indicator() || !nearBy->indicator()->isVisible(); });
    capture(QStringLiteral("40-near-by"));

    // A callout: the pin nearest the middle of the map.
    MapView *map = nearBy->myMapView();
    // Squared distance from the centre is enough to find the nearest pin: a pin 3 points right and
    // 4 below the centre scores 25. Pins with no title are passed over.
    const QPointF middle(map->width() / 2.0, map->height() / 2.0);
    std::shared_ptr<MapAnnotation> nearest;
    // Starts above any real distance, so the first titled pin is always taken.
    double best = 1e300;
    for (const auto &annotation : map->annotations()) {
        const QPointF at = map->convertCoordinateToPoint(annotation->coordinate()) - middle;
        const double distance = at.x() * at.x() + at.y() * at.y();
        if (distance < best && !annotation->title().isEmpty()) {
            best = distance;
            nearest = annotation;
        }
    }
    // With no titled pin there is no callout picture, and this is not counted as a failure.
    if (nearest) {
        map->selectAnnotation(nearest.get());
        capture(QStringLiteral("41-near-by-callout"));
        map->deselectAnnotation();
    }

    nearBy->showNearListView();
    settle(1500);
    capture(QStringLiteral("42-near-by-list"));
    // Two pops take off the list opened by showNearListView and the map screen beneath it.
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
    // At least three places must be placed before the heading is turned.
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
    // Starting at -1 means heading 0 is taken even when no place is in view at any heading.
    int mostInView = -1;
    // Tries 72 headings 5 degrees apart. Since only a larger count replaces the best, ties keep
    // the earliest: 4 in view at 40 and at 90 leaves 40.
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
    // The loop leaves the last heading it tried, 355, so the best one is set again.
    overlay->headingSource().setHeading(bestHeading);
    settle(500);
    capture(QStringLiteral("43-near-by-ar"));
    navigation->popViewControllerAnimated(false);
}
