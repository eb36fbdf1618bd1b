/*
 * Builds the account shell's tab bar from four timeline screens and a More screen, wires the
 * compose and refresh buttons and the keyboard shortcuts, and acts as its own tab-bar delegate.
 * viewDidLoad makes the automatic refresh timer once from the "autoref" setting and picks the
 * first tab from the "url" setting. Choosing a timeline tab runs that timeline's first load if it
 * has not loaded yet. The tab index doubles as an index into timelines(), so tabs 0 to 3 must stay
 * in the order Home, Mentions, Messages, Favorites, with More last at 4. signInExpired keeps at
 * most one sign-in question up and hands the new sign-in to the root view controller.
 */
#include "TwitterController.h"

#include "AlertView.h"
#include "BarButtonItem.h"
#include "ComposerViewController.h"
#include "CredentialStore.h"
#include "FavoriteViewController.h"
#include "HomeViewController.h"
#include "MentionsViewController.h"
#include "MessageViewController.h"
#include "MoreViewController.h"
#include "NavigationItem.h"
#include "RootViewController.h"
#include "SettingsStore.h"
#include "TabBarItem.h"
#include "TabIcons.h"

#include <QKeySequence>
#include <QShortcut>

#include <cmath>
#include <functional>

namespace {

// Settings key whose value is the refresh period in minutes, stored as text.
const QString kAutorefKey = QStringLiteral("autoref");
// Five minutes, the same period as the "5" that viewDidLoad writes when no value is stored.
constexpr int kDefaultPeriodSeconds = 300;

} // namespace

TwitterController::TwitterController(QWidget *parent)
    : TabBarController(parent)
    , m_homeViewController(new HomeViewController(this))
    , m_mentionsViewController(new MentionsViewController(this))
    , m_messageViewController(new MessageViewController(this))
    , m_favoriteViewController(new FavoriteViewController(this))
    , m_moreViewController(new MoreViewController(this))
    , m_composeButton(new BarButtonItem(BarButtonItem::SystemItem::Compose, this))
    , m_refreshButton(new BarButtonItem(BarButtonItem::SystemItem::Refresh, this))
{
    // The titles and icons are read with the same index as timelines(), so all three lists must
    // keep one order and one length.
    const QStringList titles{tr("Home"), tr("Mentions"), tr("Messages"), tr("Favorites")};
    const TabIcons::Tab icons[]
        = {TabIcons::Tab::Home, TabIcons::Tab::Mentions, TabIcons::Tab::Messages, TabIcons::Tab::Favorites};
    const QList<TimelineViewController *> tabs = timelines();
    QList<ViewController *> controllers;
    for (int i = 0; i < tabs.size(); ++i) {
        tabs[i]->setTwitterController(this);
        tabs[i]->setTitle(titles[i]);
        tabs[i]->tabBarItem()->setIcon(TabIcons::icon(icons[i]));
        controllers.append(tabs[i]);
    }
    m_moreViewController->setTitle(tr("More"));
    m_moreViewController->tabBarItem()->setIcon(TabIcons::icon(TabIcons::Tab::More));
    controllers.append(m_moreViewController);
    // More is appended last, at index 4, which the 0 to 3 range checks below leave out.
    setViewControllers(controllers);

    connect(m_composeButton, &BarButtonItem::triggered, this, &TwitterController::composeTweet);
    connect(m_refreshButton, &BarButtonItem::triggered, this, &TwitterController::refreshCurrentTab);
    installShortcuts();
}

TwitterController::~TwitterController() = default;

// A password set on the shell wins; with no username the store is not asked and the empty or given
// value comes back as it is.
QString TwitterController::password() const
{
    if (!m_password.isEmpty() || m_username.isEmpty())
        return m_password;
    return CredentialStore::shared().password(m_username);
}

QList<TimelineViewController *> TwitterController::timelines() const
{
    return {m_homeViewController, m_mentionsViewController, m_messageViewController, m_favoriteViewController};
}

// Worked values: "2" gives 120, " 0.5 " gives 30 after trimming, and "abc", "0" or "-1" give 300.
int TwitterController::refreshPeriodSeconds(const QVariant &autoref)
{
    bool ok = false;
    const double minutes = autoref.toString().trimmed().toDouble(&ok);
    // 0, negative or not a number would make a timer that fires without
    // pause: keep the default period instead.
    if (!ok || !std::isfinite(minutes) || minutes <= 0)
        return kDefaultPeriodSeconds;
    // Capped at INT_MAX / 1000 (2147483 seconds) so that the later multiplication by 1000 into
    // milliseconds still fits in an int.
    return int(std::min(minutes * 60.0, double(std::numeric_limits<int>::max()) / 1000.0));
}

void TwitterController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    // The timer is made only once, so a later viewDidLoad keeps the period read the first time.
    if (!m_timer) {
        SettingsStore &settings = SettingsStore::standard();
        const QVariant autoref = settings.objectForKey(kAutorefKey);
        // On the first run "5" is stored, while this run's period comes from the invalid value and
        // falls to the 300-second default, which is the same five minutes.
        if (!autoref.isValid())
            settings.setObject(QStringLiteral("5"), kAutorefKey);
        m_timer = new QTimer(this);
        m_timer->setInterval(refreshPeriodSeconds(autoref) * 1000);
        connect(m_timer, &QTimer::timeout, this, &TwitterController::refreshTimelines);
        m_timer->start();
    }
    // Needed for tabBarControllerDidSelectViewController to be called when a tab is chosen.
    setDelegate(this);
    m_composerViewController.clear();
    navigationItem()->setRightBarButtonItem(m_composeButton);

    const QString url = SettingsStore::standard().stringForKey(QStringLiteral("url"));
    // "home", "mentions" and "direct" pick tabs 0 to 2; any other value leaves the selection as it
    // is.
    if (url == QLatin1String("home"))
        setSelectedIndex(0);
    else if (url == QLatin1String("mentions"))
        setSelectedIndex(1);
    else if (url == QLatin1String("direct"))
        setSelectedIndex(2);
}

void TwitterController::viewWillAppear(bool animated)
{
    // A composer that was shown is let go once the shell is back.
    m_composerViewController.clear();
    TabBarController::viewWillAppear(animated);
}

void TwitterController::tabBarControllerDidSelectViewController(TabBarController *, ViewController *)
{
    const int index = selectedIndex();
    // -1 (nothing selected) and 4 (More) have no timeline.
    if (index < 0 || index > 3)
        return;
    TimelineViewController *timeline = timelines().at(index);
    if (!timeline->loaded())
        timeline->prepare();
}

void TwitterController::refreshTimelines()
{
    m_homeViewController->autoRefresh();
    m_mentionsViewController->autoRefresh();
    m_messageViewController->autoRefresh();
    // Favorites refreshes only after its tab has been opened, while the other three refresh on
    // every tick.
    if (m_favoriteViewController->loaded())
        m_favoriteViewController->autoRefresh();
}

void TwitterController::signInExpired()
{
    // Only a stored token can have been refused: an account never signed in
    // (or one being signed in now) is asked nothing here.
    if (m_signInAlert || CredentialStore::shared().tokenData(m_username).isEmpty()
        || (m_rootViewController && m_rootViewController->OAuthController()))
        return;
    auto *alert = new AlertView(tr("Signed Out"),
        tr("The service no longer accepts the sign-in of %1. The entries shown are kept; "
           "sign in again to load new ones.")
            .arg(m_username),
        nullptr, tr("Later"), {tr("Sign In")}, this);
    m_signInAlert = alert;
    // The name is copied so that an answer given after the shell has moved to another account
    // signs nobody in; the check before signInAgain compares it with the current username.
    const QString account = m_username;
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, account](int index) {
        // Answered: a later refusal asks again, even before the alert is deleted.
        m_signInAlert = nullptr;
        // After the alert has gone: the sign-in waits for the service in an
        // event loop of its own.
        if (index == 1) {
            // A zero-delay timer runs the sign-in only after the click handler has returned.
            QTimer::singleShot(0, this, [this, account] {
                if (m_rootViewController && account == m_username)
                    m_rootViewController->signInAgain(account);
            });
        }
    });
    alert->show();
}

void TwitterController::reloadTimelines()
{
    // Timelines that never loaded stay untouched and get their first load when their tab is
    // chosen.
    for (TimelineViewController *timeline : timelines()) {
        if (timeline->loaded())
            timeline->prepare();
    }
}

void TwitterController::composeTweet()
{
    // Presented without a parent: the presentation owns it and lets it go
    // once it is dismissed.
    auto *composer = new ComposerViewController();
    // A guarded pointer, so it turns null by itself once the presentation deletes the composer.
    m_composerViewController = composer;
    presentModalViewController(composer, true);
    composer->prepare();
    composer->startup();
}

void TwitterController::refreshTweet()
{
    m_homeViewController->refreshTweet();
}

void TwitterController::refreshCurrentTab()
{
    const int index = selectedIndex();
    if (index < 0 || index > 3)
        return;
    TimelineViewController *timeline = timelines().at(index);
    // Refresh on a loaded tab; an unloaded tab gets its first load instead.
    if (timeline->loaded())
        timeline->refreshTweet();
    else
        timeline->prepare();
}

void TwitterController::resetTitle()
{
    setTitle(m_username);
}

void TwitterController::loadNow()
{
    // Favorites is left out here and in saveNow; it keeps no cache file.
    m_homeViewController->loadStatus();
    m_mentionsViewController->loadStatus();
    m_messageViewController->loadStatus();
}

void TwitterController::saveNow()
{
    m_homeViewController->saveStatus();
    m_messageViewController->saveStatus();
    m_mentionsViewController->saveStatus();
}

void TwitterController::installShortcuts()
{
    // Window-wide while the shell is on screen and nothing covers it.
    auto add = [this](const QKeySequence &keys, const std::function<void()> &action) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            // Checked when the key is pressed, not when the shortcut is made, so a shortcut stays
            // in place and does nothing while the shell is hidden or covered by a modal screen.
            if (isVisible() && !isCoveredByModal())
                action();
        });
    };
    add(QKeySequence(Qt::Key_F5), [this] { refreshCurrentTab(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { refreshCurrentTab(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { composeTweet(); });
    setShortcutsEnabled(false);
    // Ctrl+1 to Ctrl+4 pick tabs 0 to 3; Key_1 + i relies on Qt's digit keys having consecutive
    // codes.
    for (int i = 0; i < 4; ++i)
        add(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), [this, i] { chooseTab(i); });
}
