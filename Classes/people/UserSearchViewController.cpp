/*
 * Looks up one screen name and opens that user's profile. Pressing Return starts
 * prepareFromMoreView, which replaces any running lookup with a new client and asks for the user
 * record. A 404, or a record without a screen name, fades the note in. Otherwise the record is
 * wrapped as a status, and its picture is read into the screen's cache if it is not there yet.
 * doit then hands both to a new profile screen, pushed on the More screen's navigation stack after
 * this screen is dismissed.
 */
#include "UserSearchViewController.h"

#include "ImageManipulator.h"
#include "LoggingCategories.h"
#include "NavigationController.h"
#include "OAuthServiceClient.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "RecordValue.h"
#include "TimelineCell.h"
#include "UserViewController.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Duration of the note's fade in and out.
constexpr int kFadeMs = 500;

} // namespace

UserSearchViewController::UserSearchViewController(QWidget *parent)
    : AccountScreen(parent)
{
}

void UserSearchViewController::loadView()
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    auto *bar = new QHBoxLayout;
    auto *title = new QLabel(tr("Find an User"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 17px;"));
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    bar->addWidget(title, 1);
    bar->addWidget(m_cancelButton);
    layout->addLayout(bar);
    layout->addSpacing(12);
    m_searchUserText = new QLineEdit(this);
    m_searchUserText->setPlaceholderText(tr("Screen name"));
    m_searchUserText->setClearButtonEnabled(true);
    m_searchUserText->setMaxLength(40);
    layout->addWidget(m_searchUserText);
    m_noUserFound = new QLabel(tr("No user of that name was found."), this);
    m_noUserFound->setAlignment(Qt::AlignCenter);
    m_noUserFound->setStyleSheet(QStringLiteral("color: #a33; font-weight: bold;"));
    layout->addSpacing(16);
    layout->addWidget(m_noUserFound);
    layout->addStretch(1);
    // The note starts fully transparent, with no animation.
    fade(m_noUserFound, 0.0, 0);

    connect(m_searchUserText, &QLineEdit::returnPressed, this,
        [this] { prepareFromMoreView(m_searchUserText->text().trimmed()); });
    connect(m_cancelButton, &QPushButton::clicked, this, &UserSearchViewController::cancel);
}

void UserSearchViewController::viewDidLoad()
{
    m_searchUserText->setFocus();
    // A fresh cache for each loaded view, shared with every profile this screen opens.
    m_profileImagesDic = std::make_shared<ProfileImageCache>();
}

void UserSearchViewController::viewWillAppear(bool animated)
{
    AccountScreen::viewWillAppear(animated);
    // Drops the pointer to the profile opened last time.
    m_userViewController = nullptr;
}

qreal UserSearchViewController::noUserFoundOpacity() const
{
    auto *effect = m_noUserFound ? qobject_cast<QGraphicsOpacityEffect *>(m_noUserFound->graphicsEffect()) : nullptr;
    // Without an opacity effect on the note, it is reported as fully shown (1.0).
    return effect ? effect->opacity() : 1.0;
}

OAuthServiceClient *UserSearchViewController::userSearchEngine() const
{
    return m_userSearchEngine;
}

void UserSearchViewController::ready()
{
    ensureViewLoaded();
    // Each presentation starts with an empty field.
    m_searchUserText->clear();
    m_searchUserText->setFocus();
}

void UserSearchViewController::prepareFromMoreView(const QString &name)
{
    if (name.isEmpty())
        return;
    // Only the newest search answers; an earlier one still under way goes.
    if (m_userSearchEngine)
        m_userSearchEngine->deleteLater();
    m_userSearchEngine = new OAuthServiceClient(this, this);
    bind(*m_userSearchEngine, *this);
    // The user record itself, so that people who have never posted are
    // found too.
    m_userSearchEngine->getUserInformationFor(name);
    setNetworkActivity(true);
    showOverlay();
    // A note left from the last search fades out while the new one runs.
    fade(m_noUserFound, 0.0, kFadeMs);
}

void UserSearchViewController::requestSucceeded(const QString &) {}

void UserSearchViewController::requestFailed(const QString &, const ServiceError &error)
{
    setNetworkActivity(false);
    hideOverlay();
    // The service answers an unknown name with "not found".
    if (error.domain == QLatin1String("HTTP") && error.code == 404) {
        showNoUserFound();
        return;
    }
    qCInfo(lcPeople) << "User search failed:" << error.domain << error.code;
    showRequestFailed();
}

void UserSearchViewController::showNoUserFound()
{
    fade(m_noUserFound, 1.0, kFadeMs);
}

void UserSearchViewController::userInfoReceived(const QVariantList &records, const QString &)
{
    setNetworkActivity(false);
    // Only the last record is read; no records, or no screen name, count as an unknown user.
    const QVariantMap user = records.isEmpty() ? QVariantMap() : records.last().toMap();
    const QString name = RecordValue::text(user.value(QStringLiteral("screen_name")));
    if (name.isEmpty()) {
        hideOverlay();
        showNoUserFound();
        return;
    }
    // Shaped as a status by that user: the profile shows the names, the
    // location and the description at once.
    m_selectedDic = QVariantMap{{QStringLiteral("user"), user}};
    // A picture already cached for the name opens the profile without reading it again.
    if (m_profileImagesDic->contains(name)) {
        doit();
        return;
    }
    // The profile opens once its picture has been read, or failed to be.
    const QString address = RecordValue::text(user.value(QStringLiteral("profile_image_url")));
    const bool reading = readPicture(address, [this, name](const QImage &picture) {
        // Only a picture that was read is stored: corners rounded, then stretched to the timeline
        // cell's picture size.
        if (!picture.isNull())
            m_profileImagesDic->insert(name,
                ImageManipulator::makeStretchedImage(ProfileImageFetcher::clipCorners(picture),
                    QSize(TimelineCell::kPictureSize, TimelineCell::kPictureSize)));
        doit();
    });
    // When no read was started (readPicture returned false), the profile opens at once without a
    // picture.
    if (!reading)
        doit();
}

void UserSearchViewController::doit()
{
    auto *profile = new UserViewController;
    profile->setSelectedDic(m_selectedDic);
    profile->setProfileImagesDic(m_profileImagesDic);
    profile->setTitle(
        RecordValue::text(m_selectedDic.value(QStringLiteral("user")).toMap().value(QStringLiteral("screen_name"))));
    // The profile's prepare() does nothing until its view is loaded; its viewDidLoad calls prepare
    // again.
    profile->prepare();
    m_userViewController = profile;
    hideOverlay();
    // This modal screen is dismissed before the profile is pushed on the More screen's stack;
    // without that stack, the profile is deleted unused.
    dismissModalViewControllerAnimated(true);
    NavigationController *navigation = m_moreViewController ? m_moreViewController->navigationController() : nullptr;
    if (navigation)
        navigation->pushViewController(profile, true);
    else
        delete profile;
}

void UserSearchViewController::cancel()
{
    hideOverlay();
    dismissModalViewControllerAnimated(true);
}
