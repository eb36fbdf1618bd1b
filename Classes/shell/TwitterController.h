#pragma once

#include "AccountShell.h"
#include "TabBarController.h"

class FavoriteViewController;
class HomeViewController;
class MentionsViewController;
class MessageViewController;
class RootViewController;

// The shell of the open account: its timeline tabs, titled with the screen
// name. One exists for the whole run; the account list points it at the
// account being opened.
class TwitterController : public TabBarController, public AccountShell
{
    Q_OBJECT
public:
    explicit TwitterController(QWidget *parent = nullptr);

    RootViewController *rootViewController() const { return m_rootViewController; }
    void setRootViewController(RootViewController *root) { m_rootViewController = root; }

    QString username() const override { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }

    HomeViewController *homeViewController() const { return m_homeViewController; }
    MentionsViewController *mentionsViewController() const { return m_mentionsViewController; }
    MessageViewController *messageViewController() const { return m_messageViewController; }
    FavoriteViewController *favoriteViewController() const { return m_favoriteViewController; }

    // The shell's title becomes its username.
    void resetTitle();

private:
    RootViewController *m_rootViewController = nullptr;
    QString m_username;
    QString m_password;
    HomeViewController *m_homeViewController = nullptr;
    MentionsViewController *m_mentionsViewController = nullptr;
    MessageViewController *m_messageViewController = nullptr;
    FavoriteViewController *m_favoriteViewController = nullptr;
};
