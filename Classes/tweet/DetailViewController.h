#pragma once

#include "ActionSheet.h"
#include "OAuthSignInDelegate.h"
#include "PictureViewController.h"
#include "ScreenRouter.h"
#include "ServiceClientDelegate.h"
#include "TweetPageRenderer.h"
#include "ViewController.h"
#include "WebViewController.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ComposerServiceClient;
class FriendshipTest;
class LoadingView;
class QLabel;
class QToolButton;
class ServiceClient;
class TweetPageView;
namespace Ui {
class DetailViewController;
}

// The tweet page: one entry of a list shown as a formatted page under a
// header (picture, display name, "@"-name, date, favourite star), with the
// commands on it (reply, retweet, direct message, favourite, delete) and the
// routing of its links: a name opens the profile, a tag a search, the reply
// line the tweet replied to, a picture link the picture viewer and any other
// link the in-app browser. The page itself never navigates.
//
// The opener sets the tag, the record and its picture map, then pushes the
// page; it renders when its view is created, by the tag.
class DetailViewController : public ViewController,
                             public ServiceClientDelegate,
                             public OAuthSignInDelegate,
                             public ActionSheetDelegate
{
    Q_OBJECT
public:
    explicit DetailViewController(QWidget *parent = nullptr);
    ~DetailViewController() override;

    // The opening contract.
    QString currentSelection() const { return m_currentSelection; }
    void setCurrentSelection(const QString &tag) { m_currentSelection = tag; }
    QVariantMap selectedDic() const { return m_selectedDic; }
    void setSelectedDic(const QVariantMap &record) { m_selectedDic = record; }
    SharedPictureCache profileImagesDic() const { return m_profileImagesDic; }
    void setProfileImagesDic(const SharedPictureCache &cache) { m_profileImagesDic = cache; }

    // The rendering family, one per record shape. Before the view exists a
    // call shows nothing; the page renders when its view is created.
    void loadDetail();
    void loadDetailMention();
    void loadDetailFavorite();
    void loadDetailMessage();
    void loadDetailPublic();
    void loadDetailSearch();
    void loadDetailFriends();

    // The strings that contain the word, ignoring case and diacritics.
    static QStringList itemsInCollection(const QStringList &collection, const QString &word);

    // What the page shows.
    QString tweetText() const { return m_tweetText; }
    QStringList replyAll() const { return m_replyAll; }
    TweetPageView *webView() const;
    QLabel *detailDate() const;
    QLabel *faceImage() const;
    QLabel *detailName() const;
    QLabel *detailId() const;
    QLabel *star() const;
    QToolButton *deleteButton() const;
    LoadingView *loadingView() const { return m_loadingView; }

    // Link routing: every link of the page comes here and is refused.
    void routeLink(const QString &href);

    // Commands.
    void replyTweet();
    void repostTweet();
    void directMessage();
    void markFavorite();
    void deleteTweet();
    void showUserInfo();

    // Child screens of this subsystem, dropped when the page shows again.
    DetailViewController *detailViewController() const { return m_detailViewController; }
    PictureViewController *pictureViewController() const { return m_pictureViewController; }
    WebViewController *webViewController() const { return m_webViewController; }

    // Pending work, for tests.
    bool showingUserInfo() const { return m_showingUserInfo; }
    bool showingReply() const { return m_showingReply; }
    bool deleting() const { return m_deleting; }
    bool isBusy() const;
    QVariantList receivedStatuses() const { return m_receivedStatuses; }
    QVariantMap replyDic() const { return m_replyDic; }
    ActionSheet *replySheet() const { return m_replySheet; }

    // Service callbacks.
    void requestSucceeded(const QString &identifier) override;
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void connectionFinished(const QString &identifier) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;
    void userInfoReceived(const QVariantList &records, const QString &identifier) override;

    // Token cache of the delete client: the open account's token, whatever
    // name is asked for.
    QString cachedTwitterOAuthDataForUsername(const QString &username) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;

    void actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex) override;

signals:
    // The page was laid out with a new rendering.
    void rendered();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Fetch { None, Profile, Reply, ProfileUser };

    void render(TweetPageRenderer::Member member);
    static QString account();
    // The entry the commands act on: the record, or a friend's latest status.
    QVariantMap entry() const;
    ServiceClient *makeClient();
    void startFetch(Fetch kind, const QString &identifier);
    void showOverlay();
    void hideOverlay();
    void openComposer(bool toAll);
    void friendshipAnswered(bool mutual, const QString &other);
    void setStarShown(bool shown);
    void dimForDeletion();
    void failed();

    std::unique_ptr<Ui::DetailViewController> m_ui;
    QString m_currentSelection;
    QVariantMap m_selectedDic;
    SharedPictureCache m_profileImagesDic;
    QString m_tweetText;
    QStringList m_replyAll;
    std::optional<TweetPageRenderer::Member> m_pendingMember;

    LoadingView *m_loadingView = nullptr;
    QPointer<ServiceClient> m_twitterEngine;
    QPointer<ComposerServiceClient> m_deleteEngine;
    QPointer<FriendshipTest> m_friendshipTest;
    QPointer<ActionSheet> m_replySheet;

    Fetch m_fetch = Fetch::None;
    bool m_showingUserInfo = false;
    bool m_showingReply = false;
    bool m_deleting = false;
    QString m_fetchIdentifier;
    QString m_deleteIdentifier;
    QString m_favoriteIdentifier;
    bool m_favoriteSent = false;
    int m_overlayUsers = 0;
    QVariantList m_receivedStatuses;
    QVariantMap m_replyDic;
    QString m_profileName;

    QPointer<DetailViewController> m_detailViewController;
    QPointer<PictureViewController> m_pictureViewController;
    QPointer<WebViewController> m_webViewController;
};
