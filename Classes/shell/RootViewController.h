#pragma once

#include "AccountViewController.h"
#include "OAuthSignInDelegate.h"
#include "ServiceClientDelegate.h"
#include "TableViewProtocols.h"
#include "TwitterController.h"
#include "ViewController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class AccountViewController;
class FavoriteViewController;
class HomeViewController;
class LoadingView;
class MentionsViewController;
class MessageViewController;
class OAuthServiceClient;
class OAuthSignInController;
class TableView;
class TwitterController;

// The account list, the first screen: opens an account in the shell, adds
// and deletes entries, and starts signing in for an account without a token.
class RootViewController : public ViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public OAuthSignInDelegate,
                           public ServiceClientDelegate
{
    Q_OBJECT
public:
    RootViewController(
        TwitterController *twitterController, AccountViewController *accountViewController, QWidget *parent = nullptr);
    ~RootViewController() override;

    AccountViewController *accountViewController() const { return m_accountViewController; }
    QVariantList accountsList() const { return m_accountsList; }
    void setAccountsList(const QVariantList &list) { m_accountsList = list; }
    TwitterController *twitterController() const { return m_twitterController; }
    HomeViewController *homeViewController() const;
    MentionsViewController *mentionsViewController() const;
    MessageViewController *messageViewController() const;
    FavoriteViewController *favoriteViewController() const;
    LoadingView *loadingView() const { return m_loadingView; }
    QVariantMap tempDic() const { return m_tempDic; }
    TableView *tableView() const { return m_tableView; }

    void reloadTable();

    // TableViewDataSource / TableViewDelegate
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void commitEditingStyle(TableView *tableView, EditingStyle style, const IndexPath &indexPath) override;

    // The sign-in under way: its client and its screen (null once it went).
    OAuthServiceClient *signInClient() const { return m_signInClient.get(); }
    OAuthSignInController *OAuthController() const;

    // OAuthSignInDelegate: the token cache of the entry being opened or
    // signed in (tempDic's "id"), whatever name the client passes.
    QString cachedTwitterOAuthDataForUsername(const QString &username) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;
    void OAuthTwitterControllerAuthenticatedWithUsername(QObject *controller, const QString &username) override;
    void OAuthTwitterControllerFailed(QObject *controller) override;
    void OAuthTwitterControllerCanceled(QObject *controller) override;

    // ServiceClientDelegate: the sign-in client's one request, the check of
    // whom the new token signs in.
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void requestSucceeded(const QString &identifier) override;
    void userInfoReceived(const QVariantList &records, const QString &identifier) override;

public slots:
    void addAccount();
    void quickStart();
    void doOAuth();
    // The open account's token was refused: its sign-in again, after which
    // its timelines load again.
    void signInAgain(const QString &screenName);

signals:
    // The sign-in screen for an entry without a cached token is shown
    // (tempDic names the entry).
    void signInRequested(const QVariantMap &entry);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void setEditing(bool editing, bool animated) override;

private:
    void openEntry(const QVariantMap &entry);
    void titleTimelines();

    QPointer<AccountViewController> m_accountViewController;
    QVariantList m_accountsList;
    QPointer<TwitterController> m_twitterController;
    LoadingView *m_loadingView = nullptr;
    TableView *m_tableView = nullptr;
    std::unique_ptr<OAuthServiceClient> m_signInClient;
    QPointer<OAuthSignInController> m_OAuthController;
    QVariantMap m_tempDic;
    QString m_signingIn; // the screen name of the entry being signed in
    bool m_listUnreadableNoticeShown = false;
    // The account being signed in again from the shell, until that ends.
    QString m_signingInAgain;
};
