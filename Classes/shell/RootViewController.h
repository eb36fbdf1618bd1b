#pragma once

#include "AccountViewController.h"
#include "TableViewProtocols.h"
#include "TwitterController.h"
#include "ViewController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class AccountViewController;
class FavoriteViewController;
class HomeViewController;
class LoadingView;
class MentionsViewController;
class MessageViewController;
class TableView;
class TwitterController;

// The account list, the first screen: opens an account in the shell, adds
// and deletes entries, and starts signing in for an account without a token.
class RootViewController : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    RootViewController(TwitterController *twitterController, AccountViewController *accountViewController,
                       QWidget *parent = nullptr);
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

    // Token cache of the entry being opened or signed in (tempDic's "id").
    QString cachedTwitterOAuthDataForUsername(const QString &username);
    void storeCachedTwitterOAuthData(const QString &data, const QString &username);

public slots:
    void addAccount();
    void quickStart();
    void doOAuth();

signals:
    // An entry without a cached token was chosen; the sign-in takes it from
    // here (tempDic names the entry).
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
    QVariantMap m_tempDic;
    bool m_listUnreadableNoticeShown = false;
};
