#pragma once

#include "AccountScreen.h"
#include "ActionSheet.h"
#include "ImagePickerController.h"
#include "ScreenRouter.h"
#include "TableViewProtocols.h"

#include <QImage>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class BarButtonItem;
#include "ComposerServiceClient.h"
class ListChoicePanel;
class PictureButton;
class ProfileEditController;
#include "ProfileImageUploader.h"
class ProfilePictureChangeController;
class QLabel;
class QPushButton;
class TableView;

// The profile screen: one user of the service (picture, names, location,
// description, the friends, followers and tweets counts, and whether the
// account follows the user) with the actions on that user: follow or
// unfollow, block or unblock, add the user to an own list or subscribe to
// one of the user's lists, and open the user's tweets, favorites, friends,
// followers and large picture. Opened for the account itself ("My Profile")
// it offers the editing of the own profile and picture instead.
//
// The opener hands over a record and a selection tag that names its shape
// ("message", "search", "myProfile", "friends", or anything else for a
// status); the shown user's screen name is found from them (screenName()).
class UserViewController : public AccountScreen,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public ActionSheetDelegate,
                           public ImagePickerControllerDelegate
{
    Q_OBJECT
public:
    static const QString kMessageTag;
    static const QString kSearchTag;
    static const QString kMyProfileTag;
    static const QString kFriendsTag;
    // The marker set while the profile update after a picture upload runs.
    static const QString kImageIsUpdated;

    // The follow-state pictures and the follow button's pictures.
    static const QString kLoadingStatePicture;
    static const QString kFollowingStatePicture;
    static const QString kNotFollowingStatePicture;

    explicit UserViewController(QWidget *parent = nullptr);
    ~UserViewController() override;

    // What the opener hands over, before the screen is shown.
    QString currentSelection() const { return m_currentSelection; }
    void setCurrentSelection(const QString &tag) { m_currentSelection = tag; }
    QVariantMap selectedDic() const { return m_selectedDic; }
    void setSelectedDic(const QVariantMap &record) { m_selectedDic = record; }
    SharedPictureCache profileImagesDic() const { return m_profileImagesDic; }
    void setProfileImagesDic(const SharedPictureCache &cache) { m_profileImagesDic = cache; }

    // The shown user's screen name: the sender of a message, the record's
    // own name for "search", "myProfile" and "friends" (by then the fetched
    // user), else the author of the status.
    QString screenName() const;

    // State.
    QVariantMap receivedInfo() const { return m_receivedInfo; }
    QVariantList receivedStatuses() const { return m_receivedStatuses; }
    QString listMode() const { return m_listMode; }
    QString currentUserEngine() const { return m_currentUserEngine; }
    bool isFollowing() const;
    ComposerServiceClient *userEngine() const { return m_userEngine; }
    ServiceClient *mvcEngine() const { return m_mvcEngine; }
    QImage shownPicture() const { return m_shownPicture; }

    // The widgets.
    QPushButton *label1() const { return m_label1; }
    QPushButton *label2() const { return m_label2; }
    QPushButton *label3() const { return m_label3; }
    QLabel *faceImage() const { return m_faceImage; }
    QLabel *detailName() const { return m_detailName; }
    QLabel *detailId() const { return m_detailId; }
    QLabel *userDesc() const { return m_userDesc; }
    QLabel *userLocation() const { return m_userLocation; }
    QLabel *tabLoading() const { return m_tabLoading; }
    // The name of the picture the follow state shows.
    QString followStatePicture() const { return m_followStatePicture; }
    PictureButton *followButtonView() const { return m_followButton; }
    QPushButton *blockButtonView() const { return m_blockButton; }
    ListChoicePanel *myTableView() const { return m_myTableView; }
    bool isListPanelOpen() const;
    BarButtonItem *editButton() const { return m_editButton; }
    ProfileEditController *profileEditController() const { return m_profileEditController; }
    ProfilePictureChangeController *photoViewController() const { return m_photoViewController; }
    // The picker over the picture-change screen while it is shown.
    ImagePickerController *picker() const { return m_picker; }
    ActionSheet *blockSheet() const { return m_blockSheet; }
    ActionSheet *listSheet() const { return m_listSheet; }
    ActionSheet *editProfileSheet() const { return m_editProfileSheet; }
    ProfileImageUploader *piu() const { return m_piu; }

public slots:
    // First display by tag, and the user lookup.
    void prepare();
    void followButton();
    void blockButton();
    void list();
    void showMyList();
    void showHisList();
    void cancelList();
    void userTimeLine();
    void showUpdates() { userTimeLine(); }
    void userFavorite();
    void showFriends();
    void showFollowers();
    void magnifier();
    void editMyProfile();
    void chooseFromCamera();
    void chooseFromLibrary();
    void saveNewProfileImage();
    void cancelEditProfileImageView();
    // The picker's answers.
    void pictureChosen(const QImage &picture);
    void pictureCancelled();

public:
    // Service callbacks.
    void requestSucceeded(const QString &identifier) override;
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void userInfoReceived(const QVariantList &records, const QString &identifier) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;

    // The list-choice panel's table.
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    void actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex) override;

    void imagePickerDidFinishPickingImage(ImagePickerController *picker, const PickedImage &image) override;
    void imagePickerDidFinishPickingMovie(ImagePickerController *picker, const QString &path) override;
    void imagePickerDidCancel(ImagePickerController *picker) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isTag(const QString &tag) const { return m_currentSelection == tag; }
    bool opensEmbeddedUser() const;
    QVariantMap embeddedUser() const;
    void showUser(const QVariantMap &user, bool withLocation);
    void showPicture(const QImage &picture);
    void showCounts(const QVariantMap &user);
    void showLocation(const QVariantMap &user);
    void setFollowState(bool following);
    void setStatePicture(const QString &name);
    void lookUp(const QString &screenName);
    void openListPanel(const QString &mode, const QString &prompt, const QString &owner);
    void editField(const QString &mode);
    void openPictureChange();
    void pickPicture(ImagePickerController::SourceType source);
    void profileImageUploaded(bool succeeded, const QImage &sent);
    void placePanel();

    // Handed over.
    QString m_currentSelection;
    QVariantMap m_selectedDic;
    SharedPictureCache m_profileImagesDic;

    QPointer<ComposerServiceClient> m_userEngine;
    QPointer<ServiceClient> m_mvcEngine;
    QVariantMap m_receivedInfo;
    QVariantList m_receivedStatuses;
    QString m_listMode;
    QString m_currentUserEngine;
    QString m_imageUpdateRequest;
    QImage m_shownPicture;

    QPointer<ActionSheet> m_blockSheet;
    QPointer<ActionSheet> m_listSheet;
    QPointer<ActionSheet> m_editProfileSheet;
    QPointer<ProfileImageUploader> m_piu;

    // Widgets.
    ListChoicePanel *m_myTableView = nullptr;
    QPushButton *m_label1 = nullptr;
    QPushButton *m_label2 = nullptr;
    QPushButton *m_label3 = nullptr;
    PictureButton *m_followButton = nullptr;
    QPushButton *m_blockButton = nullptr;
    QPushButton *m_listButton = nullptr;
    QPushButton *m_tweetsButton = nullptr;
    QPushButton *m_favoritesButton = nullptr;
    QLabel *m_faceImage = nullptr;
    QLabel *m_detailName = nullptr;
    QLabel *m_detailId = nullptr;
    QLabel *m_userDesc = nullptr;
    QLabel *m_userLocation = nullptr;
    QLabel *m_tabLoading = nullptr;
    QString m_followStatePicture;
    BarButtonItem *m_editButton = nullptr;
    BarButtonItem *m_cancelListButton = nullptr;
    ProfileEditController *m_profileEditController = nullptr;
    ProfilePictureChangeController *m_photoViewController = nullptr;
    QPointer<ImagePickerController> m_picker;
    bool m_panelOpen = false;
};
