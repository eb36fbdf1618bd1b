/*
 * Edits one profile field, chosen by the mode string, in a text view with a countdown of the
 * characters left. Each edit recounts the text against the mode's limit, and sendTweet hands the
 * text to the composer client only if the last count leaves at least one character. In location
 * mode, the position button asks the location manager for one position and appends it as text.
 * prepare must run before sending, and the request's success or failure ends the overlay and
 * network activity; on success the screen is dismissed.
 */
#include "ProfileEditController.h"

#include "AlertView.h"
#include "ComposerServiceClient.h"
#include "LocationManager.h"
#include "LoggingCategories.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// An unknown mode gets the "Name" title, just as limitFor gives it the name limit.
QString modeTitle(const QString &mode)
{
    if (mode == QLatin1String("url"))
        return ProfileEditController::tr("URL");
    if (mode == QLatin1String("location"))
        return ProfileEditController::tr("Location");
    if (mode == QLatin1String("description"))
        return ProfileEditController::tr("Description");
    return ProfileEditController::tr("Name");
}

} // namespace

ProfileEditController::ProfileEditController(QWidget *parent)
    : AccountScreen(parent)
{
}

ProfileEditController::~ProfileEditController()
{
    keepWritesOf(m_composerEngine);
}

// Limits per mode: url 100, location 30, description 160, and 20 for any other mode.
int ProfileEditController::limitFor(const QString &mode)
{
    if (mode == QLatin1String("url"))
        return 100;
    if (mode == QLatin1String("location"))
        return 30;
    if (mode == QLatin1String("description"))
        return 160;
    return 20;
}

QString ProfileEditController::positionText(double latitude, double longitude)
{
    // Six decimal places each, after the fixed prefix: latitude 35.5 and longitude 139.25 become
    // "35.500000,139.250000" after it.
    return QStringLiteral("iPhone:%1,%2").arg(latitude, 0, 'f', 6).arg(longitude, 0, 'f', 6);
}

void ProfileEditController::prepare()
{
    // An earlier client is deleted later, and the new one takes its place at once.
    if (m_composerEngine)
        m_composerEngine->deleteLater();
    m_composerEngine = new ComposerServiceClient(this, this);
    bind(*m_composerEngine, *this);
}

void ProfileEditController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *bar = new QHBoxLayout;
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_sendButton = new QPushButton(tr("OK"), this);
    m_sendButton->setDefault(true);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bar->addWidget(m_cancelButton);
    bar->addWidget(m_titleLabel, 1);
    bar->addWidget(m_sendButton);
    layout->addLayout(bar);

    m_tweetView = new QPlainTextEdit(this);
    m_tweetView->setTabChangesFocus(true);
    layout->addWidget(m_tweetView, 1);

    auto *tools = new QHBoxLayout;
    m_locationGoButton = new QPushButton(tr("Current Position"), this);
    m_limitLabel = new QLabel(this);
    m_limitLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tools->addWidget(m_locationGoButton);
    tools->addStretch(1);
    tools->addWidget(m_limitLabel);
    layout->addLayout(tools);

    setAutoFillBackground(true);
    // Like bar buttons, they do not take the focus from the text.
    for (QPushButton *button : {m_cancelButton, m_sendButton, m_locationGoButton})
        button->setFocusPolicy(Qt::NoFocus);
    connect(m_cancelButton, &QPushButton::clicked, this, &ProfileEditController::cancelCompose);
    connect(m_sendButton, &QPushButton::clicked, this, &ProfileEditController::sendTweet);
    connect(m_locationGoButton, &QPushButton::clicked, this, &ProfileEditController::mapPicker);
    connect(m_tweetView, &QPlainTextEdit::textChanged, this, &ProfileEditController::textViewDidChange);
    m_tweetView->installEventFilter(this);
}

void ProfileEditController::viewDidLoad()
{
    m_wideScreen = false;
    m_mapPickerIsClicked = false;
    m_latitude = 0;
    m_longitude = 0;
    // The location manager is made and connected only once, even if viewDidLoad runs again.
    if (!m_mlm) {
        m_mlm = new LocationManager(this);
        connect(m_mlm, &LocationManager::positionUpdated, this,
            [this](const QGeoCoordinate &position) { locationUpdated(position.latitude(), position.longitude()); });
        connect(m_mlm, &LocationManager::failed, this, &ProfileEditController::locationFailed);
    }
}

void ProfileEditController::viewWillAppear(bool animated)
{
    AccountScreen::viewWillAppear(animated);
    m_cancelButton->setText(tr("Cancel"));
    m_sendButton->setText(tr("OK"));
    m_titleLabel->setText(modeTitle(m_currentMode));
    // Before any typing, the counter shows the whole limit as left, for example "160/160" when the
    // limit is 160.
    m_limitLabel->setText(QStringLiteral("%1/%1").arg(limit()));
    const bool locationMode = m_currentMode == QLatin1String("location");
    // The position button appears, and works, only in location mode.
    m_locationGoButton->setVisible(locationMode);
    m_locationGoButton->setEnabled(locationMode);
    m_tweetView->setFocus();
}

void ProfileEditController::resizeEvent(QResizeEvent *event)
{
    AccountScreen::resizeEvent(event);
    // The screen counts as wide when it is wider than it is tall.
    m_wideScreen = event->size().width() > event->size().height();
}

bool ProfileEditController::eventFilter(QObject *watched, QEvent *event)
{
    // Editing ends when the user moves on to another field; focus that
    // leaves for a popup, another window or a sheet does not end it.
    if (watched == m_tweetView && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            textViewDidEndEditing();
    }
    return AccountScreen::eventFilter(watched, event);
}

void ProfileEditController::setText(const QString &text)
{
    ensureViewLoaded();
    // The text is set with signals blocked, so textChanged does not fire and the counter keeps its
    // last value.
    const QSignalBlocker blocker(m_tweetView);
    m_tweetView->setPlainText(text);
}

QString ProfileEditController::text() const
{
    return m_tweetView ? m_tweetView->toPlainText() : QString();
}

void ProfileEditController::count()
{
    // The counter is the limit minus the text's length: with limit 20 and 18 characters typed, it
    // shows "2/20".
    m_limitLeft = m_tweetView->toPlainText();
    // Characters as the text's UTF-16 length counts them.
    m_limitCount = limit() - int(m_limitLeft.size());
    m_limitLabel->setText(QStringLiteral("%1/%2").arg(m_limitCount).arg(limit()));
}

void ProfileEditController::textViewDidChange()
{
    count();
}

void ProfileEditController::textViewDidEndEditing()
{
    count();
}

void ProfileEditController::sendTweet()
{
    m_triedToSend = false;
    // A value is taken when it is at least one character shorter than the
    // limit, as last counted.
    if (m_limitCount > 0 && m_limitCount <= limit()) {
        setNetworkActivity(true);
        // When there is no client, noteWrite receives an empty identifier.
        noteWrite(m_composerEngine ? m_composerEngine->updateProfile(text(), m_currentMode) : QString());
        // The overlay and network activity stay on until requestSucceeded or requestFailed.
        showOverlay(this, 0.5);
        return;
    }
    AlertView::showMessage(tr("Oops!!.."), tr("It's too long."));
}

void ProfileEditController::cancelCompose()
{
    dismissModalViewControllerAnimated(true);
}

void ProfileEditController::mapPicker()
{
    m_mapPickerIsClicked = true;
    // Clearing m_updated lets the next position reported be appended once.
    m_updated = false;
    setNetworkActivity(true);
    showOverlay(this, 0.5);
    ensureViewLoaded();
    // The view is loaded first so that viewDidLoad has made the location manager.
    m_mlm->startUpdatingLocation();
}

void ProfileEditController::locationUpdated(double latitude, double longitude)
{
    // The first position is enough.
    if (m_mlm)
        m_mlm->stopUpdatingLocation();
    m_latitude = latitude;
    m_longitude = longitude;
    // A position is appended only when the button asked for it and none has been appended since;
    // otherwise it is only stored.
    if (m_mapPickerIsClicked && !m_updated) {
        const QSignalBlocker blocker(m_tweetView);
        m_tweetView->setPlainText(m_tweetView->toPlainText() + positionText(latitude, longitude));
        m_updated = true;
        m_mapPickerIsClicked = false;
        hideOverlay();
    }
    setNetworkActivity(false);
}

void ProfileEditController::locationFailed()
{
    if (m_mlm)
        m_mlm->stopUpdatingLocation();
    hideOverlay();
    setNetworkActivity(false);
    m_mapPickerIsClicked = false;
    // The overlay and button state are cleared before the alert is shown.
    AlertView::showMessage(tr("Oops!.."), tr("Could not find a location."));
}

void ProfileEditController::requestSucceeded(const QString &)
{
    setNetworkActivity(false);
    hideOverlay();
    // A successful update closes the edit screen.
    dismissModalViewControllerAnimated(true);
}

void ProfileEditController::statusesReceived(const QVariantList &, const QString &)
{
    // A reply with records only removes the overlay; the screen stays open.
    hideOverlay();
}

void ProfileEditController::requestFailed(const QString &, const ServiceError &error)
{
    qCInfo(lcPeople) << "Profile update failed:" << error.domain << error.code;
    m_triedToSend = false;
    // After a failure the screen stays open with its text, so the user can try again.
    showRequestFailed();
    setNetworkActivity(false);
    hideOverlay();
}
