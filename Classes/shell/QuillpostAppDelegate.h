#pragma once

#include "AlertView.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

class AccountViewController;
class AppWindow;
class NavigationController;
class RootViewController;
class TwitterController;

// The application's start and end: the window and its navigation stack, the
// launch network check, and the tab an incoming URL asks for.
class QuillpostAppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit QuillpostAppDelegate(QObject *parent = nullptr);
    ~QuillpostAppDelegate() override;

    AppWindow *window() const { return m_window.get(); }
    NavigationController *navigationController() const { return m_navigationController; }
    TwitterController *twitterController() const { return m_twitterController; }
    RootViewController *rootViewController() const { return m_rootViewController; }
    AlertView *nonetwork() const { return m_nonetwork; }
    int remoteHostStatus() const { return m_remoteHostStatus; }
    int internetConnectionStatus() const { return m_internetConnectionStatus; }
    int localWiFiConnectionStatus() const { return m_localWiFiConnectionStatus; }

    // The host whose reachability the launch check tests.
    static QString hostName();

    void applicationDidFinishLaunching();
    // Stores the host of a URL of the application's scheme under "url".
    static bool handleOpenURL(const QUrl &url);
    void applicationWillTerminate();

    // Every file the application replaces whole (the account list, the
    // timeline caches, the settings, the encrypted secrets and their key).
    QStringList filesWrittenWhole() const;
    // Removes the copies that writes of those files left when the process
    // was killed half-way; run at start while no other instance runs.
    QStringList removeLeftOverCopies() const;

private:
    std::unique_ptr<AppWindow> m_window;
    NavigationController *m_navigationController = nullptr;
    TwitterController *m_twitterController = nullptr;
    RootViewController *m_rootViewController = nullptr;
    AccountViewController *m_accountViewController = nullptr;
    QPointer<AlertView> m_nonetwork;
    int m_remoteHostStatus = 0;
    int m_internetConnectionStatus = 0;
    int m_localWiFiConnectionStatus = 0;
};
