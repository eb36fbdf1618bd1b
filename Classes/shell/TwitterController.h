#pragma once

#include "AccountShell.h"
#include "AlertView.h"
#include "TabBarController.h"

#include <QPointer>
#include <QTimer>

class BarButtonItem;
class FavoriteViewController;
class HomeViewController;
class LoadingView;
class MentionsViewController;
class MessageViewController;
class MoreViewController;
class RootViewController;
class TimelineViewController;

// The shell of the open account: five tabs (Home, Mentions, Messages,
// Favorites, More), titled with the screen name. It owns the automatic
// refresh timer of the account's timelines, chooses the first tab from the
// "url" setting and prepares a timeline the first time its tab is chosen.
// One exists for the whole run; the account list points it at the account
// being opened.
class TwitterController : public TabBarController, public AccountShell, public TabBarControllerDelegate
{
    Q_OBJECT
public:
    explicit TwitterController(QWidget *parent = nullptr);
    ~TwitterController() override;

    RootViewController *rootViewController() const { return m_rootViewController; }
    void setRootViewController(RootViewController *root) { m_rootViewController = root; }

    QString username() const override { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    // The password given, or else the account's password in the credential
    // store, read when it is asked for.
    QString password() const;
    void setPassword(const QString &password) { m_password = password; }
    QString registeredController() const { return m_registeredController; }
    void setRegisteredController(const QString &marker) override { m_registeredController = marker; }
    // Asks once (while the question is up) whether to sign the account in
    // again; the timelines keep what they hold.
    void signInExpired() override;
    AlertView *signInAlert() const { return m_signInAlert; }
    // Every timeline that has loaded loads again (after signing in again).
    void reloadTimelines();

    HomeViewController *homeViewController() const { return m_homeViewController; }
    MentionsViewController *mentionsViewController() const { return m_mentionsViewController; }
    MessageViewController *messageViewController() const { return m_messageViewController; }
    FavoriteViewController *favoriteViewController() const { return m_favoriteViewController; }
    MoreViewController *moreViewController() const { return m_moreViewController; }

    BarButtonItem *composeButton() const { return m_composeButton; }
    BarButtonItem *refreshButton() const { return m_refreshButton; }
    ViewController *composerViewController() const { return m_composerViewController; }
    LoadingView *loadingView() const { return m_loadingView; }
    // The automatic refresh timer (made by viewDidLoad).
    const QTimer *timer() const { return m_timer; }

    // Period of the automatic refresh, in seconds, for an "autoref" value.
    static int refreshPeriodSeconds(const QVariant &autoref);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The tab rule: a timeline tab not loaded yet runs its first load.
    void tabBarControllerDidSelectViewController(TabBarController *controller, ViewController *selected) override;

public slots:
    // The timer's action: every loaded timeline refreshes.
    void refreshTimelines();
    void composeTweet();
    void refreshTweet();
    // Refreshes the timeline of the tab on screen (F5, Ctrl+R).
    void refreshCurrentTab();
    void resetTitle();
    void loadNow();
    void saveNow();

private:
    QList<TimelineViewController *> timelines() const;
    void installShortcuts();

    RootViewController *m_rootViewController = nullptr;
    QString m_username;
    QString m_password;
    HomeViewController *m_homeViewController = nullptr;
    MentionsViewController *m_mentionsViewController = nullptr;
    MessageViewController *m_messageViewController = nullptr;
    FavoriteViewController *m_favoriteViewController = nullptr;
    MoreViewController *m_moreViewController = nullptr;
    BarButtonItem *m_composeButton = nullptr;
    BarButtonItem *m_refreshButton = nullptr;
    QPointer<ViewController> m_composerViewController;
    LoadingView *m_loadingView = nullptr;
    QString m_registeredController;
    QTimer *m_timer = nullptr;
    QPointer<AlertView> m_signInAlert;
};
