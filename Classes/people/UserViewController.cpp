/*
 * Shows one user's profile and acts on it. The opener sets m_selectedDic and a tag. prepare()
 * shows what that record already carries and asks m_userEngine for the full user record;
 * userInfoReceived then fills the counts, picture and follow state from the reply. Follows, blocks
 * and profile changes go through m_userEngine, and list lookups, additions and subscriptions
 * through m_mvcEngine. Each write's identifier is noted so the destructor can hand still-running
 * writes over. Under the own-profile tag, an Edit button leads to the reused ProfileEditController
 * or to the picture-change screen, whose picture ProfileImageUploader sends.
 */
#include "UserViewController.h"

#include "AlertView.h"
#include "AppConfig.h"
#include "BarButtonItem.h"
#include "ComposerServiceClient.h"
#include "CurrentAccount.h"
#include "ImageManipulator.h"
#include "ListChoiceCell.h"
#include "ListChoicePanel.h"
#include "LoggingCategories.h"
#include "NavigationController.h"
#include "NavigationItem.h"
#include "PictureButton.h"
#include "ProfileEditController.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "ProfileImageUploader.h"
#include "ProfilePictureChangeController.h"
#include "QuillpostResources.h"
#include "RecordValue.h"
#include "ServiceClient.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "TimelineCell.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Opener tags compared with isTag; they decide which key of m_selectedDic holds the user and which
// name is looked up.
const QString UserViewController::kMessageTag = QStringLiteral("message");
const QString UserViewController::kSearchTag = QStringLiteral("search");
const QString UserViewController::kMyProfileTag = QStringLiteral("myProfile");
const QString UserViewController::kFriendsTag = QStringLiteral("friends");
// Put in m_currentUserEngine after a picture upload, so that statusesReceived swallows the reply
// of the profile update that follows, once.
const QString UserViewController::kImageIsUpdated = QStringLiteral("ImageIsUpdated");
// Follow-state pictures, loaded from ":/images/" by setStatePicture.
const QString UserViewController::kLoadingStatePicture = QStringLiteral("tap_loading.png");
const QString UserViewController::kFollowingStatePicture = QStringLiteral("tap_following.png");
const QString UserViewController::kNotFollowingStatePicture = QStringLiteral("tap_Unfollowing.png");

namespace {

// Side of the face label; the shown picture is stretched to it.
constexpr int kPictureSide = 48;
constexpr int kFadeMs = 500;
constexpr int kSlowFadeMs = 1000;
// A new profile picture is sent as a 320 x 320 JPEG, stretched into the square.
constexpr int kUploadSide = 320;
// JPEG quality passed to ImageManipulator::jpegData for the uploaded picture.
constexpr int kUploadJpegQuality = 50;

// Text of one record field, read through RecordValue::text.
QString textOf(const QVariantMap &record, const char *key)
{
    return RecordValue::text(record.value(QLatin1String(key)));
}

// A value that is there and not null.
bool has(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QLatin1String(key));
    return value.isValid() && !RecordValue::isNull(value);
}

// The flat, framed button used for each of the three counts; pressing a count opens the matching
// list or timeline.
QPushButton *countButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { font-size: 17px; font-weight: bold; color: #1d3557; border: "
                                         "1px solid #c9d3df; border-radius: 6px; padding: 4px; background: #f4f7fa; }"
                                         "QPushButton:pressed { background: #dce6f2; }"));
    return button;
}

} // namespace

// Both child screens are made once, hidden, and reused for every edit; the picture screen's four
// signals are wired here, before any of its views exist.
UserViewController::UserViewController(QWidget *parent)
    : AccountScreen(parent)
    , m_profileEditController(new ProfileEditController(this))
    , m_photoViewController(new ProfilePictureChangeController(this))
{
    m_profileEditController->hide();
    m_photoViewController->hide();
    connect(m_photoViewController, &ProfilePictureChangeController::cameraChosen, this,
        &UserViewController::chooseFromCamera);
    connect(m_photoViewController, &ProfilePictureChangeController::libraryChosen, this,
        &UserViewController::chooseFromLibrary);
    connect(m_photoViewController, &ProfilePictureChangeController::saveChosen, this,
        &UserViewController::saveNewProfileImage);
    connect(m_photoViewController, &ProfilePictureChangeController::cancelChosen, this,
        &UserViewController::cancelEditProfileImageView);
}

// Each client is offered on its own: follows, blocks and profile updates run on m_userEngine, list
// additions and subscriptions on m_mvcEngine.
UserViewController::~UserViewController()
{
    // A follow closes the screen at once; its request still goes through.
    keepWritesOf(m_userEngine);
    keepWritesOf(m_mvcEngine);
}

// ---- layout ---------------------------------------------------------------

void UserViewController::loadView()
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    m_faceImage = new QLabel(this);
    m_faceImage->setFixedSize(kPictureSide, kPictureSide);
    m_faceImage->setCursor(Qt::PointingHandCursor);
    m_faceImage->setToolTip(tr("Show the large picture"));
    // Lets eventFilter turn a release on the picture into the large-picture view.
    m_faceImage->installEventFilter(this);
    header->addWidget(m_faceImage, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    m_detailName = new QLabel(this);
    m_detailName->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 20px;"));
    m_detailId = new QLabel(this);
    m_detailId->setStyleSheet(QStringLiteral("font-size: 14px; color: #444;"));
    m_userLocation = new QLabel(this);
    m_userLocation->setStyleSheet(QStringLiteral("font-size: 12px; color: #666;"));
    for (QLabel *label : {m_detailName, m_detailId, m_userLocation}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        names->addWidget(label);
    }
    header->addLayout(names, 1);
    layout->addLayout(header);

    m_userDesc = new QLabel(this);
    m_userDesc->setWordWrap(true);
    m_userDesc->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_userDesc->setMinimumHeight(36);
    m_userDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_userDesc);

    auto *counts = new QGridLayout;
    m_label1 = countButton(this);
    m_label2 = countButton(this);
    m_label3 = countButton(this);
    // Captions in the order of m_label1 to m_label3, picked by the running column: friends,
    // followers, tweets.
    const QStringList captions{tr("Friends"), tr("Followers"), tr("Tweets")};
    int column = 0;
    for (QPushButton *button : {m_label1, m_label2, m_label3}) {
        auto *caption = new QLabel(captions.at(column), this);
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(QStringLiteral("font-size: 11px; color: #555;"));
        counts->addWidget(button, 0, column);
        counts->addWidget(caption, 1, column);
        ++column;
    }
    layout->addLayout(counts);

    auto *follow = new QHBoxLayout;
    m_tabLoading = new QLabel(this);
    m_followButton = new PictureButton(this);
    // Hidden until setFollowState knows the follow state from the user record.
    m_followButton->hide();
    follow->addWidget(m_tabLoading);
    follow->addStretch(1);
    follow->addWidget(m_followButton);
    layout->addLayout(follow);

    auto *actions = new QGridLayout;
    m_tweetsButton = new QPushButton(tr("Tweets"), this);
    m_favoritesButton = new QPushButton(tr("Favorites"), this);
    m_listButton = new QPushButton(tr("Lists"), this);
    m_blockButton = new QPushButton(tr("Block"), this);
    actions->addWidget(m_tweetsButton, 0, 0);
    actions->addWidget(m_favoritesButton, 0, 1);
    actions->addWidget(m_listButton, 1, 0);
    actions->addWidget(m_blockButton, 1, 1);
    layout->addLayout(actions);
    layout->addStretch(1);

    // The list chooser is laid over the whole screen by placePanel and stays hidden until
    // openListPanel; this screen supplies its rows and handles its selections.
    m_myTableView = new ListChoicePanel(this);
    m_myTableView->listTableView()->setDataSource(this);
    m_myTableView->listTableView()->setDelegate(this);
    m_myTableView->hide();

    connect(m_label1, &QPushButton::clicked, this, &UserViewController::showFriends);
    connect(m_label2, &QPushButton::clicked, this, &UserViewController::showFollowers);
    connect(m_label3, &QPushButton::clicked, this, &UserViewController::userTimeLine);
    connect(m_followButton, &PictureButton::clicked, this, &UserViewController::followButton);
    connect(m_tweetsButton, &QPushButton::clicked, this, &UserViewController::userTimeLine);
    connect(m_favoritesButton, &QPushButton::clicked, this, &UserViewController::userFavorite);
    connect(m_listButton, &QPushButton::clicked, this, &UserViewController::list);
    connect(m_blockButton, &QPushButton::clicked, this, &UserViewController::blockButton);
}

void UserViewController::viewDidLoad()
{
    // The picture screen's view is built now so that its buttons and note exist to be labelled.
    m_photoViewController->ensureViewLoaded();
    m_photoViewController->cameraButton()->setText(tr("Camera"));
    m_photoViewController->libraryButton()->setText(tr("Library"));
    m_photoViewController->textView()->setText(tr("It may take some time until all twitter servers are affected "
                                                  "since you submitted new profile image."));
    m_receivedStatuses.clear();
    // m_userEngine exists only from here on, which is what lets prepare() proceed; prepare is
    // called again below for openers that called it too early.
    m_userEngine = new ComposerServiceClient(this, this);
    bind(*m_userEngine, *this);
    prepare();
}

void UserViewController::resizeEvent(QResizeEvent *event)
{
    AccountScreen::resizeEvent(event);
    placePanel();
}

void UserViewController::placePanel()
{
    // Covers the whole screen; it runs again on every resize and each time the panel opens.
    if (m_myTableView)
        m_myTableView->setGeometry(rect());
}

bool UserViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the release, so the label does not process it further.
    if (watched == m_faceImage && event->type() == QEvent::MouseButtonRelease) {
        magnifier();
        return true;
    }
    return AccountScreen::eventFilter(watched, event);
}

// ---- first display ----------------------------------------------------------

QString UserViewController::screenName() const
{
    // A message keeps its author under "sender" and a status under "user"; search, own-profile and
    // friends records hold screen_name at the top level, and for search the record is replaced by
    // the looked-up user in userInfoReceived.
    if (isTag(kMessageTag))
        return textOf(m_selectedDic.value(QStringLiteral("sender")).toMap(), "screen_name");
    if (isTag(kSearchTag) || isTag(kMyProfileTag) || isTag(kFriendsTag))
        return textOf(m_selectedDic, "screen_name");
    return textOf(m_selectedDic.value(QStringLiteral("user")).toMap(), "screen_name");
}

bool UserViewController::opensEmbeddedUser() const
{
    // True for every other tag, including the message tag and no tag at all; those records carry
    // the user inside.
    return !isTag(kSearchTag) && !isTag(kMyProfileTag) && !isTag(kFriendsTag);
}

QVariantMap UserViewController::embeddedUser() const
{
    return m_selectedDic.value(isTag(kMessageTag) ? QStringLiteral("sender") : QStringLiteral("user")).toMap();
}

void UserViewController::prepare()
{
    // Called by an opener before the view exists: nothing to show yet.
    if (!isViewLoaded() || !m_userEngine)
        return;
    // The counts read "Loading" and the state picture shows loading until userInfoReceived
    // answers.
    setStatePicture(kLoadingStatePicture);
    for (QPushButton *button : {m_label1, m_label2, m_label3})
        button->setText(tr("Loading"));

    // Each prepare gets a new list client with the current account's credentials; the previous one
    // is deleted later.
    if (m_mvcEngine)
        m_mvcEngine->deleteLater();
    m_mvcEngine = new ServiceClient(this, this);
    m_mvcEngine->setUsername(CurrentAccount::screenName(), CurrentAccount::password());

    if (opensEmbeddedUser()) {
        const QVariantMap user = embeddedUser();
        // An embedded record is shown at once, location included, and then the full record is
        // asked for.
        showUser(user, true);
        lookUp(textOf(user, "screen_name"));
    } else if (isTag(kSearchTag)) {
        // A search result names its author under "from_user"; the picture comes from the cache,
        // and the description shows a placeholder until the reply.
        const QString name = textOf(m_selectedDic, "from_user");
        if (m_profileImagesDic)
            showPicture(m_profileImagesDic->image(name));
        m_detailId->setText(QStringLiteral("@%1").arg(name));
        m_detailName->setText(name);
        m_userDesc->setText(tr("Loading...."));
        lookUp(name);
    } else if (isTag(kMyProfileTag)) {
        lookUp(CurrentAccount::screenName());
        // The Edit button is made once and reused when prepare runs again.
        if (!m_editButton) {
            m_editButton = new BarButtonItem(BarButtonItem::SystemItem::Edit, this);
            connect(m_editButton, &BarButtonItem::triggered, this, &UserViewController::editMyProfile);
        }
        navigationItem()->setRightBarButtonItem(m_editButton);
    } else {
        // The friends tag: the record is the user itself.
        lookUp(textOf(m_selectedDic, "screen_name"));
    }
}

void UserViewController::showUser(const QVariantMap &user, bool withLocation)
{
    const QString name = textOf(user, "screen_name");
    // Only a picture already cached for the name is shown; a missing one keeps the current
    // picture.
    if (m_profileImagesDic && !name.isEmpty())
        showPicture(m_profileImagesDic->image(name));
    m_detailName->setText(textOf(user, "name"));
    m_detailId->setText(QStringLiteral("@%1").arg(name));
    if (withLocation)
        showLocation(user);
    // An absent or null description leaves the label empty.
    m_userDesc->setText(has(user, "description") ? textOf(user, "description") : QString());
}

void UserViewController::showLocation(const QVariantMap &user)
{
    if (has(user, "location"))
        m_userLocation->setText(textOf(user, "location"));
}

void UserViewController::showPicture(const QImage &picture)
{
    // A null picture keeps the one already shown.
    if (picture.isNull())
        return;
    // Kept at full size for the picture-change screen; the label gets a 48 x 48 copy, stretched
    // without keeping proportions.
    m_shownPicture = picture;
    m_faceImage->setPixmap(QPixmap::fromImage(
        picture.scaled(kPictureSide, kPictureSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void UserViewController::showCounts(const QVariantMap &user)
{
    // Each count is the field's text, placed in its button.
    m_label1->setText(textOf(user, "friends_count"));
    m_label2->setText(textOf(user, "followers_count"));
    m_label3->setText(textOf(user, "statuses_count"));
}

void UserViewController::lookUp(const QString &screenName)
{
    // The answer arrives in userInfoReceived.
    if (m_userEngine)
        m_userEngine->getUserInformationFor(screenName);
}

// ---- the user record ----------------------------------------------------------

bool UserViewController::isFollowing() const
{
    // false, null and absent all count as not following.
    return RecordValue::text(m_receivedInfo.value(QStringLiteral("following"))) == QLatin1String("1");
}

void UserViewController::userInfoReceived(const QVariantList &records, const QString &)
{
    // With no record, the counts stay at "Loading" and the follow button stays as it was.
    if (records.isEmpty()) {
        setNetworkActivity(false);
        return;
    }
    // The last record is the one used; below, it also decides the follow state for every tag.
    m_receivedInfo = records.last().toMap();
    // For embedded records, the received user serves only the follow state and the user id sent
    // when adding to a list; the shown counts and description come from the embedded record.
    if (opensEmbeddedUser()) {
        // The counts of the record the screen was opened with.
        const QVariantMap user = embeddedUser();
        showCounts(user);
        m_userDesc->setText(textOf(user, "description"));
    } else if (isTag(kSearchTag)) {
        // Search replaces the shown record with the received user, so from now on screenName reads
        // its screen_name.
        m_selectedDic = m_receivedInfo;
        showCounts(m_selectedDic);
        m_userDesc->setText(textOf(m_selectedDic, "description"));
        showLocation(m_selectedDic);
    } else {
        m_selectedDic = m_receivedInfo;
        const QString name = textOf(m_selectedDic, "screen_name");
        const bool myProfile = isTag(kMyProfileTag);
        // The picture is read anew; the own profile caches the rounded picture at full size, and
        // any other user a copy stretched to the timeline cell's picture size.
        readPicture(textOf(m_selectedDic, "profile_image_url"), [this, name, myProfile](const QImage &picture) {
            // An unreadable picture leaves the one shown.
            if (picture.isNull())
                return;
            const QImage rounded = ProfileImageFetcher::clipCorners(picture);
            if (m_profileImagesDic && !name.isEmpty())
                m_profileImagesDic->insert(name,
                    myProfile ? rounded
                              : ImageManipulator::makeStretchedImage(
                                  rounded, QSize(TimelineCell::kPictureSize, TimelineCell::kPictureSize)));
            showPicture(rounded);
        });
        m_detailId->setText(QStringLiteral("@%1").arg(name));
        m_detailName->setText(textOf(m_selectedDic, "name"));
        // In this branch, the location is shown only on the own profile.
        if (myProfile)
            showLocation(m_selectedDic);
        m_userDesc->setText(has(m_selectedDic, "description") ? textOf(m_selectedDic, "description") : QString());
        showCounts(m_selectedDic);
    }
    // Shows the follow button with pictures matching the received state.
    setFollowState(isFollowing());
    setNetworkActivity(false);
}

void UserViewController::setStatePicture(const QString &name)
{
    // The name is remembered in m_followStatePicture alongside the shown picture.
    m_followStatePicture = name;
    m_tabLoading->setPixmap(QuillpostResources::picture(QStringLiteral(":/images/") + name));
}

void UserViewController::setFollowState(bool following)
{
    m_followButton->show();
    if (following) {
        setStatePicture(kFollowingStatePicture);
        m_followButton->setPictures(QStringLiteral("Unfollow.png"), QStringLiteral("Unfollow_push.png"));
    } else {
        setStatePicture(kNotFollowingStatePicture);
        m_followButton->setPictures(QStringLiteral("follow.png"), QStringLiteral("follow_push.png"));
    }
}

// ---- follow, block ------------------------------------------------------------

void UserViewController::followButton()
{
    // The own profile cannot be followed.
    if (isTag(kMyProfileTag) || !m_userEngine)
        return;
    showOverlay();
    setNetworkActivity(true);
    const QString name = screenName();
    // The button is flipped before the reply arrives; the noted write identifier lets the
    // destructor keep the request running after the pop below.
    if (isFollowing()) {
        noteWrite(m_userEngine->disableUpdatesFor(name));
        setFollowState(false);
    } else {
        noteWrite(m_userEngine->enableUpdatesFor(name));
        setFollowState(true);
    }
    // Back to the opener at once; the request goes on without the screen.
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void UserViewController::blockButton()
{
    if (isTag(kMyProfileTag))
        return;
    // actionSheetClickedButtonAtIndex sends a block for index 0 and an unblock for index 1.
    m_blockSheet = new ActionSheet(
        tr("It will take some time to be affected."), this, tr("Cancel"), tr("Block"), {tr("Unblock")}, this);
    m_blockSheet->showInView(this);
}

// ---- lists --------------------------------------------------------------------

void UserViewController::list()
{
    if (isTag(kMyProfileTag)) {
        AlertView::showMessage(tr("It's your own list."), tr("Please use 'My List' feature."));
        return;
    }
    // Index 0 opens the own lists to add this user to; index 1 opens this user's lists to
    // subscribe to.
    m_listSheet = new ActionSheet(tr("With This User"), this, tr("Cancel"), QString(),
        {tr("Add to My List"), tr("Subscribe List of the User")}, this);
    m_listSheet->showInView(this);
}

bool UserViewController::isListPanelOpen() const
{
    return m_panelOpen;
}

void UserViewController::showMyList()
{
    // Mode "add": the current account's own lists.
    openListPanel(QStringLiteral("add"), tr("Choose a list which the user is added to."), CurrentAccount::screenName());
}

void UserViewController::showHisList()
{
    // Mode "subscription": the shown user's lists.
    openListPanel(QStringLiteral("subscription"), tr("Choose a list which you want to subscribe."), screenName());
}

void UserViewController::openListPanel(const QString &mode, const QString &prompt, const QString &owner)
{
    // Read by didSelectRowAtIndexPath to choose between adding and subscribing.
    m_listMode = mode;
    if (!m_cancelListButton) {
        m_cancelListButton = new BarButtonItem(BarButtonItem::SystemItem::Cancel, this);
        connect(m_cancelListButton, &BarButtonItem::triggered, this, &UserViewController::cancelList);
    }
    navigationItem()->setRightBarButtonItem(m_cancelListButton);
    m_myTableView->labelText()->setText(prompt);
    // The lists come back through statusesReceived, which fills the table and removes the overlay.
    if (m_mvcEngine)
        m_mvcEngine->getListsOf(owner);
    m_panelOpen = true;
    placePanel();
    m_myTableView->show();
    m_myTableView->raise();
    showOverlay(m_myTableView);
    // Made fully transparent first, then faded in over one second.
    fade(m_myTableView, 0.0, 0);
    fade(m_myTableView, 1.0, kSlowFadeMs);
}

void UserViewController::cancelList()
{
    navigationItem()->setRightBarButtonItem(nullptr);
    // Cleared before the fade, so the callback can tell whether the panel was reopened meanwhile;
    // a reopened panel is not hidden, and a deleted one is skipped.
    m_panelOpen = false;
    fade(m_myTableView, 0.0, kSlowFadeMs, [panel = QPointer<ListChoicePanel>(m_myTableView), this] {
        if (panel && !m_panelOpen)
            panel->hide();
    });
}

void UserViewController::statusesReceived(const QVariantList &records, const QString &)
{
    // The reply to the profile update sent after a picture upload arrives here too; it is dropped
    // and the marker cleared, so only that one reply is skipped.
    if (m_currentUserEngine == kImageIsUpdated) {
        m_currentUserEngine.clear();
        return;
    }
    // No lists: an alert is shown, and the table keeps its earlier rows.
    if (records.isEmpty()) {
        AlertView::showMessage(tr("No List available."), tr("This User does not have any list."));
        return;
    }
    m_receivedStatuses = records;
    m_myTableView->listTableView()->reloadData();
    hideOverlay(kFadeMs);
}

int UserViewController::numberOfRowsInSection(TableView *, int)
{
    // One row per received list.
    return int(m_receivedStatuses.size());
}

TableViewCell *UserViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // A cell is reused when the table has one; otherwise a new one is made.
    auto *cell = qobject_cast<ListChoiceCell *>(
        tableView->dequeueReusableCellWithIdentifier(ListChoiceCell::kReuseIdentifier));
    if (!cell)
        cell = new ListChoiceCell(tableView);
    const QVariantMap list = m_receivedStatuses.value(indexPath.row).toMap();
    // The row shows the "full_name" found under the list's "user" map.
    cell->textLabel()->setText(textOf(list.value(QStringLiteral("user")).toMap(), "full_name"));
    return cell;
}

void UserViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const QVariantMap list = m_receivedStatuses.value(indexPath.row).toMap();
    const bool add = m_listMode == QLatin1String("add");
    const bool subscription = m_listMode == QLatin1String("subscription");
    // Adding sends the shown user's id from the received record, the list's name, and the current
    // account as owner.
    if (m_mvcEngine && add) {
        noteWrite(m_mvcEngine->addUser(RecordValue::int64(m_receivedInfo.value(QStringLiteral("id"))),
            textOf(list, "name"), CurrentAccount::screenName()));
    } else if (m_mvcEngine && subscription) {
        // Subscribing sends the list's id, read from its text as a 64-bit number, and the screen
        // name of the list's owner.
        noteWrite(m_mvcEngine->subscribeTheList(
            RecordValue::int64(textOf(list, "id")), textOf(list.value(QStringLiteral("user")).toMap(), "screen_name")));
    }
    if (add || subscription) {
        // The panel stays, transparent, until Cancel removes it.
        fade(m_myTableView, 0.0, kFadeMs, [panel = QPointer<ListChoicePanel>(m_myTableView)] {
            if (panel)
                panel->hide();
        });
        tableView->deselectRowAtIndexPath(indexPath, true);
    }
    // The Cancel item is removed after every selection, whatever the mode.
    navigationItem()->setRightBarButtonItem(nullptr);
}

// ---- tweets, favorites, friends, followers, picture ------------------------------

void UserViewController::userTimeLine()
{
    // The fourth argument picks the timeline: 0 for the user's tweets, 1 for the favorites (see
    // userFavorite).
    ScreenRouter::open(
        ScreenRouter::shared().userTimeline, tr("The user's tweets"), this, screenName(), 0, m_profileImagesDic);
}

void UserViewController::userFavorite()
{
    ScreenRouter::open(
        ScreenRouter::shared().userTimeline, tr("The user's favorites"), this, screenName(), 1, m_profileImagesDic);
}

void UserViewController::showFriends()
{
    // Both friends and followers pass the shown name and "friends" to the settings store and
    // synchronize it before the screen opens.
    SettingsStore::standard().setObject(screenName(), QStringLiteral("friends"));
    SettingsStore::standard().synchronize();
    ScreenRouter::open(ScreenRouter::shared().friends, tr("Friends"), this, screenName(), m_profileImagesDic);
}

void UserViewController::showFollowers()
{
    SettingsStore::standard().setObject(screenName(), QStringLiteral("friends"));
    SettingsStore::standard().synchronize();
    ScreenRouter::open(ScreenRouter::shared().followers, tr("Followers"), this, screenName(), m_profileImagesDic);
}

void UserViewController::magnifier()
{
    // The viewer reads "/i/NAME_o" on the profile-picture service.
    ScreenRouter::open(ScreenRouter::shared().largeProfilePicture, tr("The large picture"), this, screenName());
}

// ---- the own profile ------------------------------------------------------------

void UserViewController::editMyProfile()
{
    // Only the own profile has an edit sheet.
    if (!isTag(kMyProfileTag))
        return;
    // The button order matches the modes table in actionSheetClickedButtonAtIndex: 0 is the
    // picture, 1 to 4 are the fields.
    m_editProfileSheet = new ActionSheet(tr("Edit My Profile's"), this, tr("Cancel"), QString(),
        {tr("Profile Image"), tr("Name"), tr("URL"), tr("Location"), tr("Description")}, this);
    // Edit stays disabled while the sheet is up; the dismissed signal enables it again.
    if (m_editButton)
        m_editButton->setEnabled(false);
    connect(m_editProfileSheet, &ActionSheet::dismissed, this, [this] {
        if (m_editButton)
            m_editButton->setEnabled(true);
    });
    m_editProfileSheet->showInView(this);
}

void UserViewController::editField(const QString &mode)
{
    // The one editor is reused: each field sets its mode, gets a new client for the current
    // account, and has its text replaced.
    m_profileEditController->setCurrentMode(mode);
    m_profileEditController->prepare();
    QString value;
    if (mode == QLatin1String("url")) {
        // Without an address the field starts empty, not with another
        // field's text left from before.
        if (has(m_selectedDic, "url"))
            value = textOf(m_selectedDic, "url");
    } else {
        // The mode is also the record key, so "location" reads the "location" field of
        // m_selectedDic.
        value = textOf(m_selectedDic, mode.toLatin1().constData());
    }
    m_profileEditController->setText(value);
    presentModalViewController(m_profileEditController, true);
}

void UserViewController::openPictureChange()
{
    // Starts with the picture now shown; Save stays off until a new one is picked.
    m_photoViewController->setPicture(m_shownPicture);
    m_photoViewController->saveProfileImageButton()->setEnabled(false);
    const bool camera = ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera);
    m_photoViewController->cameraButton()->setEnabled(camera);
    // Without a camera, the button is hidden as well as disabled.
    m_photoViewController->cameraButton()->setVisible(camera);
    presentModalViewController(m_photoViewController, true);
}

void UserViewController::chooseFromCamera()
{
    pickPicture(ImagePickerController::SourceType::Camera);
}

void UserViewController::chooseFromLibrary()
{
    pickPicture(ImagePickerController::SourceType::PhotoLibrary);
}

void UserViewController::pickPicture(ImagePickerController::SourceType source)
{
    // While a picker is still open, another press is ignored.
    if (m_picker)
        return;
    if (!ImagePickerController::isSourceTypeAvailable(source)) {
        // An unavailable source counts as a cancel and turns Save off.
        pictureCancelled();
        return;
    }
    // Pictures only; no owner: the picker is deleted when it is dismissed.
    auto *picker = new ImagePickerController(source);
    picker->setDelegate(this);
    picker->setMediaTypes(ImagePickerController::Image);
    picker->setTitle(source == ImagePickerController::SourceType::Camera ? tr("Camera") : tr("Library"));
    m_picker = picker;
    // Presented over the picture-change screen, not over this one.
    m_photoViewController->presentModalViewController(picker, true);
}

void UserViewController::imagePickerDidFinishPickingImage(ImagePickerController *picker, const PickedImage &image)
{
    // The edited image is preferred; without one, the original is taken.
    pictureChosen(image.editedImage.isNull() ? image.originalImage : image.editedImage);
    if (picker)
        picker->dismissModalViewControllerAnimated(true);
}

void UserViewController::imagePickerDidFinishPickingMovie(ImagePickerController *picker, const QString &)
{
    // Only pictures are asked for; a movie leaves the choice as it was.
    imagePickerDidCancel(picker);
}

void UserViewController::imagePickerDidCancel(ImagePickerController *picker)
{
    // Save goes off, while the previously chosen picture stays on show.
    pictureCancelled();
    if (picker)
        picker->dismissModalViewControllerAnimated(true);
}

void UserViewController::pictureChosen(const QImage &picture)
{
    m_photoViewController->setPicture(picture);
    // Save becomes available only here.
    m_photoViewController->saveProfileImageButton()->setEnabled(true);
}

void UserViewController::pictureCancelled()
{
    m_photoViewController->saveProfileImageButton()->setEnabled(false);
}

void UserViewController::saveNewProfileImage()
{
    const QImage picture = m_photoViewController->picture();
    // A press with nothing to send, or with an upload already running, is ignored.
    if (picture.isNull() || m_piu)
        return;
    // An overlay covers the picture-change screen while the upload runs.
    showOverlay(m_photoViewController, 0.5, kSlowFadeMs);
    setNetworkActivity(true);
    // Stretched into 320 x 320 without keeping proportions, so 640 x 480 becomes 320 x 320; the
    // lambda keeps this image to show once the upload succeeds.
    const QImage sent = ImageManipulator::makeStretchedImage(picture, QSize(kUploadSide, kUploadSide));
    m_piu = new ProfileImageUploader(this);
    connect(m_piu, &ProfileImageUploader::finished, this,
        [this, sent](const ProfileImageUploader::Result &result) { profileImageUploaded(result.succeeded(), sent); });
    m_piu->uploadData(ImageManipulator::jpegData(sent, kUploadJpegQuality));
}

void UserViewController::profileImageUploaded(bool succeeded, const QImage &sent)
{
    hideOverlay(kSlowFadeMs);
    setNetworkActivity(false);
    // The uploader is deleted later because this runs inside its finished signal; clearing m_piu
    // lets a later Save start again.
    if (m_piu)
        m_piu->deleteLater();
    m_piu = nullptr;
    if (!succeeded) {
        // The picture-change screen stays, with the picture, for another try.
        showRequestFailed();
        return;
    }
    if (m_userEngine) {
        // After the picture, an update of the name field with the current name is sent; a
        // non-empty identifier sets the marker that makes statusesReceived drop its reply.
        m_imageUpdateRequest = m_userEngine->updateProfile(textOf(m_selectedDic, "name"), QStringLiteral("name"));
        if (!m_imageUpdateRequest.isEmpty()) {
            m_currentUserEngine = kImageIsUpdated;
            noteWrite(m_imageUpdateRequest);
        }
    }
    // The sent picture, with corners rounded, replaces the cached and the shown one at once.
    const QImage rounded = ProfileImageFetcher::clipCorners(sent);
    const QString name = screenName();
    if (m_profileImagesDic && !name.isEmpty())
        m_profileImagesDic->insert(name, rounded);
    showPicture(rounded);
    m_photoViewController->dismissModalViewControllerAnimated(true);
    if (m_editButton)
        m_editButton->setEnabled(true);
}

void UserViewController::cancelEditProfileImageView()
{
    m_photoViewController->dismissModalViewControllerAnimated(true);
}

// ---- sheets -------------------------------------------------------------------

void UserViewController::actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex)
{
    if (actionSheet == m_blockSheet) {
        // Index 0 blocks and index 1 unblocks; any other button leaves everything as it was.
        if (buttonIndex != 0 && buttonIndex != 1)
            return;
        if (m_userEngine) {
            const QString name = screenName();
            noteWrite(buttonIndex == 0 ? m_userEngine->block(name) : m_userEngine->unblock(name));
        }
        // The overlay stays until requestSucceeded or requestFailed.
        showOverlay();
        setNetworkActivity(true);
    } else if (actionSheet == m_listSheet) {
        if (buttonIndex == 0)
            showMyList();
        else if (buttonIndex == 1)
            showHisList();
    } else if (actionSheet == m_editProfileSheet) {
        // The empty first entry keeps the indexes aligned with the sheet: 0 opens the picture
        // screen, 2 is "url", 4 is "description"; indexes past the table are ignored.
        static const QStringList modes{QString(), QStringLiteral("name"), QStringLiteral("url"),
            QStringLiteral("location"), QStringLiteral("description")};
        if (buttonIndex == 0)
            openPictureChange();
        else if (buttonIndex > 0 && buttonIndex < modes.size())
            editField(modes.at(buttonIndex));
    }
}

// ---- replies ------------------------------------------------------------------

void UserViewController::requestSucceeded(const QString &)
{
    // Any successful request ends the overlay and the activity flag.
    hideOverlay(kFadeMs);
    setNetworkActivity(false);
}

void UserViewController::requestFailed(const QString &identifier, const ServiceError &error)
{
    qCInfo(lcPeople) << "Profile request failed:" << error.domain << error.code;
    // The marker is cleared only when the failed request is the profile update sent after an
    // upload, so the next statuses reply is handled normally.
    if (identifier == m_imageUpdateRequest && m_currentUserEngine == kImageIsUpdated)
        m_currentUserEngine.clear();
    hideOverlay(kFadeMs);
    setNetworkActivity(false);
    showRequestFailed();
}
