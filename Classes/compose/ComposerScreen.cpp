/*
 * Implements the tweet composer screen: a text view with a live character count, a debounced draft
 * save, a list of attached pictures, and toolbar commands for pictures, video, a map link and link
 * shortening. Sending saves the draft and rechecks the count under the current limit. If pictures
 * are attached, they are uploaded one by one and their addresses appended before sendNow;
 * otherwise sendNow runs directly. Service results come back through requestSucceeded and
 * requestFailed. Two loading covers share the m_busy flag, which blocks most commands while work
 * is under way. m_closed makes close run once and makes late callbacks from uploads, shortening or
 * location do nothing.
 */
#include "ComposerScreen.h"

#include "AlertView.h"
#include "AppConfig.h"
#include "AttachmentCell.h"
#include "BarButtonItem.h"
#include "ComposerServiceClient.h"
#include "CredentialStore.h"
#include "ImageManipulator.h"
#include "LinkShortening.h"
#include "LoadingView.h"
#include "LocationManager.h"
#include "LoggingCategories.h"
#include "NavigationBar.h"
#include "NavigationItem.h"
#include "NetworkActivityIndicator.h"
#include "ORSTinyURLShortener.h"
#include "PictureUploadSequence.h"
#include "SettingsStore.h"
#include "TableView.h"
#include "VideoUploadClient.h"
#include "ui_ComposerViewController.h"

#include <QDateTime>
#include <QEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QTransform>

namespace {

const QString kDraftKey = QStringLiteral("draft");
const QString kCropKey = QStringLiteral("crop");
const QString kVideoQualityKey = QStringLiteral("videoQuality");
const char *const kVideoMessage = "Posted by Quillpost for iPhone";
// JPEG quality on Qt's 0–100 scale, used for every uploaded picture.
constexpr int kJpegQuality = 50;

} // namespace

ComposerScreen::ComposerScreen(QWidget *parent)
    : ViewController(parent)
    , m_ui(std::make_unique<Ui::ComposerViewController>())
{
    // Single-shot and restarted on each edit, so the draft is written once typing pauses for
    // kDraftDelayMs.
    m_draftTimer.setSingleShot(true);
    m_draftTimer.setInterval(kDraftDelayMs);
    connect(&m_draftTimer, &QTimer::timeout, this, &ComposerScreen::draftTimerFired);
}

ComposerScreen::~ComposerScreen()
{
    m_draftTimer.stop();
    // The shared activity indicator is hidden only if this screen had shown it.
    setIndicator(false);
}

// ---- views ----------------------------------------------------------------

void ComposerScreen::loadView()
{
    m_ui->setupUi(this);
    setAutoFillBackground(true);
    auto *cancel = new BarButtonItem(BarButtonItem::SystemItem::Cancel, this);
    auto *send = new BarButtonItem(tr("Send"), this);
    send->setStyle(BarButtonItem::Style::Done);
    navigationItem()->setLeftBarButtonItem(cancel);
    navigationItem()->setRightBarButtonItem(send);
    m_ui->navigationBar->setBarStyle(NavigationBar::BarStyle::Black);
    m_ui->navigationBar->setTopItem(navigationItem(), QString());
    connect(cancel, &BarButtonItem::triggered, this, &ComposerScreen::cancelCompose);
    connect(send, &BarButtonItem::triggered, this, &ComposerScreen::sendTweet);

    connect(m_ui->photoButton, &QToolButton::clicked, this, &ComposerScreen::photoPicker);
    connect(m_ui->mapButton, &QToolButton::clicked, this, &ComposerScreen::mapPicker);
    connect(m_ui->shortenButton, &QToolButton::clicked, this, &ComposerScreen::shortenURL);
    connect(m_ui->attachButton, &QToolButton::clicked, this, &ComposerScreen::showAttaches);
    connect(m_ui->trashButton, &QToolButton::clicked, this, &ComposerScreen::trash);
    connect(m_ui->resignButton, &QToolButton::clicked, this, &ComposerScreen::resign);

    // The text view reports to the screen, as to its delegate.
    connect(m_ui->tweetView, &QPlainTextEdit::textChanged, this, [this] {
        textViewDidChange();
        // Edits restart the timer only after trackDraft was called, and never after close.
        if (m_tracksDraft && !m_closed)
            m_draftTimer.start();
    });
    // The filter lets eventFilter see the text view's focus loss.
    m_ui->tweetView->installEventFilter(this);

    m_ui->myView->setDataSource(this);
    m_ui->myView->setDelegate(this);

    m_loadingView = new LoadingView(this);
    m_loadingView2 = new LoadingView(this);

    auto shortcut = [this](const QKeySequence &keys, void (ComposerScreen::*command)()) {
        auto *s = new QShortcut(keys, this);
        // This context limits the keys to when focus is inside this screen, so other windows keep
        // their own Return and Escape.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, command);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), &ComposerScreen::sendTweet);
    // The keypad Enter key gets the same binding as the main Return key.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), &ComposerScreen::sendTweet);
    shortcut(QKeySequence(Qt::Key_Escape), &ComposerScreen::cancelCompose);
}

void ComposerScreen::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_attachments.clear();
    // The limit starts full. Each attached picture lowers it by kPictureCost, and removing one
    // raises it again.
    m_currentLimitCount = kCharacterLimit;
    m_firstResponder = true;
    readCropSetting();
    reloadAttachments();
}

bool ComposerScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the text counts it again, as the end of editing does.
    if (m_ui && watched == m_ui->tweetView && event->type() == QEvent::FocusOut)
        textViewDidChange();
    return ViewController::eventFilter(watched, event);
}

QPlainTextEdit *ComposerScreen::tweetView()
{
    // The view is loaded first, so openers and the demo may fill the text before the screen is
    // shown.
    ensureViewLoaded();
    return m_ui->tweetView;
}

TableView *ComposerScreen::myView() const
{
    // Unlike tweetView, this does not load the view first. The widgets exist only after loadView
    // ran setupUi.
    return m_ui->myView;
}

QString ComposerScreen::limitLabelText() const
{
    return m_ui->limitLabel->text();
}

QString ComposerScreen::uploadStatus() const
{
    return m_ui->uploadStatus->text();
}

QStringList ComposerScreen::myAttaches() const
{
    QStringList names;
    for (const Attachment &attachment : m_attachments)
        names.append(attachment.name);
    return names;
}

QList<QImage> ComposerScreen::myAttachesFiles() const
{
    QList<QImage> pictures;
    for (const Attachment &attachment : m_attachments)
        pictures.append(attachment.picture);
    return pictures;
}

void ComposerScreen::readCropSetting()
{
    SettingsStore &settings = SettingsStore::standard();
    // A missing key is stored as false first, so the setting exists from then on.
    if (!settings.contains(kCropKey))
        settings.setBool(false, kCropKey);
    m_crop = settings.boolForKey(kCropKey);
}

// ---- counting and the draft ------------------------------------------------

void ComposerScreen::startup()
{
    tweetView()->setFocus();
    m_firstResponder = true;
}

void ComposerScreen::textViewDidChange()
{
    // With a current limit of 117 and 120 characters typed, the count is -3 and the label reads
    // "-3/117".
    m_limitLeft = tweetView()->toPlainText();
    // Characters as the service counts them: UTF-16 code units.
    m_limitCount = m_currentLimitCount - int(m_limitLeft.size());
    m_ui->limitLabel->setText(QStringLiteral("%1/%2").arg(m_limitCount).arg(m_currentLimitCount));
}

void ComposerScreen::trackDraft()
{
    m_tracksDraft = true;
}

void ComposerScreen::saveDraft()
{
    m_draftTimer.stop();
    // Stopping the timer keeps a pending timeout from writing the same draft again.
    SettingsStore::standard().setObject(tweetView()->toPlainText(), kDraftKey);
}

void ComposerScreen::clearDraft()
{
    m_draftTimer.stop();
    // An empty string is stored rather than the key being removed, so restoredDraft gives an empty
    // string afterwards.
    SettingsStore::standard().setObject(QString(QLatin1String("")), kDraftKey);
}

void ComposerScreen::draftTimerFired()
{
    if (!m_closed)
        saveDraft();
}

QString ComposerScreen::restoredDraft()
{
    return SettingsStore::standard().stringForKey(kDraftKey);
}

void ComposerScreen::appendToText(const QString &addition)
{
    QPlainTextEdit *view = tweetView();
    // A space always goes before the addition, even when the text is empty. The cursor is then
    // moved to the end because setPlainText resets it.
    view->setPlainText(view->toPlainText() + QLatin1Char(' ') + addition);
    view->moveCursor(QTextCursor::End);
}

// ---- overlay, indicator, closing ---------------------------------------------

void ComposerScreen::setIndicator(bool on)
{
    // Repeated calls with the same value do nothing. Each screen therefore sends at most one show
    // before its hide, and the false calls from close and the destructor are harmless.
    if (on == m_indicatorShown)
        return;
    m_indicatorShown = on;
    if (on)
        NetworkActivityIndicator::shared().show();
    else
        NetworkActivityIndicator::shared().hide();
}

void ComposerScreen::showOverlay(const QString &text)
{
    // The cover is created in loadView, so the view must exist first.
    ensureViewLoaded();
    m_loadingView->setText(text);
    m_loadingView->showOver(this);
    setBusy(true);
}

void ComposerScreen::hideOverlay()
{
    if (m_loadingView)
        m_loadingView->hide();
    // Busy stays on while the video cover is still up, because both covers share the one flag.
    setBusy(m_loadingView2 && m_loadingView2->isVisible());
}

void ComposerScreen::setBusy(bool busy)
{
    m_busy = busy;
    // Before the view is loaded only the flag is kept.
    if (!m_ui->tweetView)
        return;
    // The cover keeps the mouse away; the keyboard is kept away here.
    m_ui->tweetView->setReadOnly(busy);
    if (BarButtonItem *send = navigationItem()->rightBarButtonItem())
        send->setEnabled(!busy);
    if (BarButtonItem *cancel = navigationItem()->leftBarButtonItem())
        cancel->setEnabled(!busy);
}

void ComposerScreen::close()
{
    // A second close does nothing. The pending work below is stopped so its signals find the
    // screen closed.
    if (m_closed)
        return;
    m_closed = true;
    m_draftTimer.stop();
    if (m_uploads)
        m_uploads->cancel();
    if (m_aVid)
        m_aVid->cancel();
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
    setIndicator(false);
    dismissModalViewControllerAnimated(true);
}

QString ComposerScreen::accountName()
{
    return SettingsStore::standard().stringForKey(QStringLiteral("id"));
}

ComposerServiceClient *ComposerScreen::makeEngine()
{
    // The previous engine is released later, so any call already on its stack can return.
    if (m_engine)
        m_engine->deleteLater();
    // The screen serves as both the request delegate and the sign-in delegate. The sign-in side
    // supplies the token through the cache methods at the end of the file.
    auto *engine = new ComposerServiceClient(this, this);
    engine->setSignInDelegate(this);
    engine->setConsumerKey(AppConfig::current().consumerKey);
    engine->setConsumerSecret(AppConfig::current().consumerSecret);
    // Takes up the account's cached token; the composers show no sign-in.
    if (!engine->isAuthorized())
        qCInfo(lcCompose) << "No token is cached for the account; the post will be refused";
    m_engine = engine;
    return engine;
}

// ---- sending ---------------------------------------------------------------

void ComposerScreen::sendTweet()
{
    // A second press while sending, or a press after closing, is ignored.
    if (m_busy || m_closed)
        return;
    saveDraft();
    sendWillStart();
    // A picture attached or removed since the last keystroke changed the
    // limit: the check uses the count as it is now.
    textViewDidChange();
    // On a negative count nothing is sent and the overlay is never shown, so the screen stays
    // editable.
    if (m_limitCount < 0) {
        AlertView::showMessage(tr("Oops!!.."), tr("You can't post a tweet over 140 characters."));
        return;
    }
    setIndicator(true);
    resign();
    showOverlay(tr("Sending..."));
    // The picture addresses are appended to this copy, not to the text view.
    m_finalString = tweetView()->toPlainText();
    if (m_attachments.isEmpty())
        sendNow();
    else
        uploadPictures();
}

void ComposerScreen::uploadPictures()
{
    // The sequence and its connections are made once and reused for later sends.
    if (!m_uploads) {
        m_uploads = new PictureUploadSequence(this);
        connect(m_uploads, &PictureUploadSequence::uploading, this, [this](int number, int count) {
            m_uploadingImages1 = tr("Uploading Images...");
            m_uploadingImages2 = QStringLiteral("%1/%2").arg(number).arg(count);
            m_loadingView->setText(m_uploadingImages1 + QLatin1Char('\n') + m_uploadingImages2);
        });
        connect(m_uploads, &PictureUploadSequence::finished, this, [this](const QStringList &addresses) {
            if (m_closed)
                return;
            // Addresses are appended in the order received, each after a space.
            for (const QString &address : addresses)
                m_finalString += QLatin1Char(' ') + address;
            if (addresses.size() < m_attachments.size())
                qCInfo(lcCompose) << addresses.size() << "of" << m_attachments.size()
                                  << "pictures came back with an address";
            // Hosts whose addresses are longer than a picture is allowed for
            // would have the last address cut off: the post is not sent so.
            if (m_finalString.size() > kCharacterLimit) {
                // On failure the indicator and cover are undone and the alert reuses the
                // over-limit message.
                sendFailed();
                setIndicator(false);
                hideOverlay();
                AlertView::showMessage(tr("Oops!!.."), tr("You can't post a tweet over 140 characters."));
                return;
            }
            sendNow();
        });
        connect(m_uploads, &PictureUploadSequence::refused, this, &ComposerScreen::sendRefused);
    }
    // The pictures as they are now: the list cannot change under the cover,
    // but the copy keeps the uploads independent of it.
    const QList<Attachment> pictures = m_attachments;
    const QString name = accountName();
    m_uploads->start(
        int(pictures.size()),
        [pictures](int index) {
            const Attachment &attachment = pictures.at(index);
            return ImageManipulator::jpegData(
                imageWithImage(attachment.picture, attachment.fromCamera, attachment.orientation), kJpegQuality);
        },
        name, CredentialStore::shared().password(name), tweetView()->toPlainText());
}

void ComposerScreen::sendRefused()
{
    // The failed send is reported only if the screen is still open; the overlay then lifts so the
    // user can edit or retry.
    if (m_closed)
        return;
    sendFailed();
    setIndicator(false);
    hideOverlay();
    AlertView::showMessage(tr("Upload Refused"),
        tr("The picture host is not reached over an encrypted connection, so your password was not sent to it. "
           "Nothing was posted."));
}

void ComposerScreen::requestSucceeded(const QString &)
{
    // A result that arrives after close is dropped.
    if (!m_closed)
        postSucceeded();
}

void ComposerScreen::requestFailed(const QString &, const ServiceError &error)
{
    // The failure is logged even after close. Only the alert and the screen reset are skipped.
    qCInfo(lcCompose) << "The post failed:" << error.domain << error.code;
    if (m_closed)
        return;
    sendFailed();
    AlertView::showMessage(tr("Request Failed"), tr("Twitter Server made no response."));
    setIndicator(false);
    hideOverlay();
}

void ComposerScreen::finishSend()
{
    // Indicator and cover go first so close runs with busy cleared.
    setIndicator(false);
    hideOverlay();
    close();
}

QImage ComposerScreen::imageWithImage(const QImage &picture, bool fromCamera, PictureOrientation orientation)
{
    // Library pictures and null images pass through unchanged.
    if (!fromCamera || picture.isNull())
        return picture;
    // Upright first; then into 400 x 300, or 300 x 400 for a picture taken
    // with the camera on its side.
    QTransform turn;
    switch (orientation) {
    case PictureOrientation::Up:
        break;
    case PictureOrientation::Left:
        turn.rotate(-90);
        break;
    case PictureOrientation::Right:
        turn.rotate(90);
        break;
    case PictureOrientation::Down:
        turn.rotate(180);
        break;
    }
    const QImage upright = orientation == PictureOrientation::Up ? picture : picture.transformed(turn);
    const bool portrait = orientation == PictureOrientation::Left || orientation == PictureOrientation::Right;
    // A 1600x1200 shot with orientation Left is rotated -90 to 1200x1600 and then stretched to
    // exactly 300x400. Any other ratio is distorted, since aspect is ignored.
    const QSize size = portrait ? QSize(300, 400) : QSize(400, 300);
    return upright.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// ---- cancelling --------------------------------------------------------------

void ComposerScreen::cancelCompose()
{
    // While a send is running or a draft sheet is open, a second sheet is not stacked.
    if (m_busy || m_closed || (m_draftSheet && m_draftSheet->isVisible()))
        return;
    m_draftSheet = new ActionSheet(tr("Save Draft?"), this, tr("Cancel"), QString(), {tr("Yes"), tr("No")}, this);
    m_draftSheet->showInView(this);
}

void ComposerScreen::actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex)
{
    if (actionSheet == m_draftSheet) {
        // Index 0 is Yes, which keeps the draft, and 1 is No, which empties it. Any other index
        // leaves the screen open.
        if (buttonIndex == 0) {
            saveDraft();
            close();
        } else if (buttonIndex == 1) {
            clearDraft();
            close();
        }
    } else if (actionSheet == m_mediaSheet) {
        if (buttonIndex == actionSheet->cancelButtonIndex())
            return;
        const QString choice = actionSheet->buttonTitleAtIndex(buttonIndex);
        // The choice is found by comparing the translated title. Any title other than Camera means
        // the library.
        showPickerFor(choice == tr("Camera") ? ImagePickerController::SourceType::Camera
                                             : ImagePickerController::SourceType::PhotoLibrary);
    } else if (actionSheet == m_attachSheet) {
        // The only option puts the list into editing so rows can be deleted with
        // commitEditingStyle.
        if (buttonIndex == 0)
            m_ui->myView->setEditing(true, true);
    }
}

// ---- pictures and video ----------------------------------------------------------

void ComposerScreen::photoPicker()
{
    if (m_busy || m_closed)
        return;
    saveDraft();
    // Without a photo library the command does nothing; the camera is offered only in addition to
    // it.
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary))
        return;
    QStringList buttons{tr("Photo Library")};
    if (ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera))
        buttons.append(tr("Camera"));
    m_mediaSheet = new ActionSheet(tr("Media to upload"), this, tr("Cancel"), QString(), buttons, this);
    m_mediaSheet->showInView(this);
}

void ComposerScreen::showPickerFor(ImagePickerController::SourceType source)
{
    using Picker = ImagePickerController;
    auto *picker = new Picker(source);
    picker->setDelegate(this);
    // Cropping in the picker follows the crop setting read at load.
    picker->setAllowsEditing(m_crop);
    if (source == Picker::SourceType::Camera) {
        picker->setTitle(tr("Camera"));
        picker->setMediaTypes(Picker::availableMediaTypes(source));
        SettingsStore &settings = SettingsStore::standard();
        if (!settings.contains(kVideoQualityKey))
            settings.setObject(QStringLiteral("Low"), kVideoQualityKey);
        const QString quality = settings.stringForKey(kVideoQualityKey);
        // A stored "Normal" maps to Medium and "High" to High. Anything else, including the "Low"
        // default written above, maps to Low.
        picker->setVideoQuality(quality == QLatin1String("Normal") ? Picker::VideoQuality::Medium
                : quality == QLatin1String("High")                 ? Picker::VideoQuality::High
                                                                   : Picker::VideoQuality::Low);
    } else {
        picker->setTitle(tr("Photo Library"));
        // The library offers both pictures and movies, so either delegate method may follow.
        picker->setMediaTypes(Picker::MediaTypes(Picker::Image) | Picker::Movie);
    }
    m_picker = picker;
    presentModalViewController(picker, true);
}

void ComposerScreen::imagePickerDidFinishPickingImage(ImagePickerController *picker, const PickedImage &image)
{
    // A video on its way covers the picker; what comes from under the cover waits.
    if (m_busy)
        return;
    // At the maximum the picker stays open and nothing changes.
    if (m_attachments.size() >= kMaximumPictures) {
        // The choice stays open; the picture is not taken.
        AlertView::showMessage(tr("Media to upload"), tr("A post takes at most %1 pictures.").arg(kMaximumPictures));
        return;
    }
    m_currentLimitCount -= kPictureCost;
    Attachment attachment;
    // With cropping on, the edited picture is used when the picker supplied one; otherwise the
    // original.
    attachment.picture = m_crop && !image.editedImage.isNull() ? image.editedImage : image.originalImage;
    // The timestamp name only labels the row; it is not what the upload sends.
    attachment.name
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t")) + QStringLiteral(".jpg");
    attachment.fromCamera = image.fromCamera;
    attachment.orientation = image.orientation;
    m_attachments.append(attachment);
    if (picker)
        picker->dismissModalViewControllerAnimated(true);
    reloadAttachments();
    // After a pick with the text focused, focus moves to the list so the new row is seen.
    showAttaches();
}

void ComposerScreen::imagePickerDidCancel(ImagePickerController *picker)
{
    if (picker)
        picker->dismissModalViewControllerAnimated(true);
}

void ComposerScreen::imagePickerDidFinishPickingMovie(ImagePickerController *picker, const QString &path)
{
    if (m_busy)
        return;
    uploadMovie(picker, path);
}

void ComposerScreen::uploadMovie(ImagePickerController *picker, const QString &path)
{
    SettingsStore &settings = SettingsStore::standard();
    if (!settings.contains(kVideoQualityKey))
        settings.setObject(QStringLiteral("Low"), kVideoQualityKey);
    setIndicator(true);
    // The guarded pointer lets the end of the upload dismiss the picker only if it still exists
    // and was not dismissed here.
    QPointer<ImagePickerController> shownPicker(picker);
    QWidget *coverOver = this;
    // Depending on keepsPickerDuringVideo, the cover goes over the still-shown picker or the
    // picker closes now and the cover goes over the screen.
    if (keepsPickerDuringVideo() && picker) {
        coverOver = picker;
    } else if (picker) {
        picker->dismissModalViewControllerAnimated(true);
        shownPicker.clear();
    }
    m_ui->uploadStatus->clear();
    m_loadingView2->setText(tr("Uploading Video..."));
    m_loadingView2->showOver(coverOver);
    setBusy(true);

    const QString name = accountName();
    auto *client = new VideoUploadClient(name, CredentialStore::shared().password(name), this);
    m_aVid = client;
    connect(client, &VideoUploadClient::progress, this, [this](quint64 sent, quint64 expected) {
        const QString status = QStringLiteral("%1 / %2").arg(sent).arg(expected);
        m_ui->uploadStatus->setText(status);
        m_loadingView2->setText(tr("Uploading Video...") + QLatin1Char('\n') + status);
    });
    // The returned media_url is appended to the text. A missing key appends an empty string after
    // a space.
    connect(client, &VideoUploadClient::finished, this, [this, client, shownPicker](const QVariantMap &answer) {
        client->deleteLater();
        m_twitPic = answer.value(QStringLiteral("media_url")).toString();
        appendToText(m_twitPic);
        videoUploadEnded(shownPicker);
    });
    connect(client, &VideoUploadClient::failed, this, [this, client, shownPicker](const QString &) {
        client->deleteLater();
        AlertView::showMessage(tr("Failed to Upload"), tr("Please try again."));
        videoUploadEnded(shownPicker);
    });
    // Every start result other than Started ends the upload at once, with its alert, through the
    // same clean-up as a finished upload.
    switch (client->uploadFile(path, QLatin1String(kVideoMessage))) {
    case VideoUploadClient::Start::Started:
        break;
    case VideoUploadClient::Start::InsecureEndpoint:
        client->deleteLater();
        AlertView::showMessage(tr("Upload Refused"),
            tr("The video host is not reached over an encrypted connection, so your password was not sent to it."));
        videoUploadEnded(shownPicker);
        break;
    case VideoUploadClient::Start::Unreadable:
    case VideoUploadClient::Start::Busy:
        client->deleteLater();
        AlertView::showMessage(tr("Failed to Upload"), tr("Please try again."));
        videoUploadEnded(shownPicker);
        break;
    }
}

void ComposerScreen::videoUploadEnded(ImagePickerController *picker)
{
    // The video cover is hidden before hideOverlay, so busy is recomputed as off.
    m_loadingView2->hide();
    m_ui->uploadStatus->clear();
    setIndicator(false);
    hideOverlay();
    if (picker)
        picker->dismissModalViewControllerAnimated(true);
    // This gives the text view focus back for further typing.
    startup();
}

// ---- the attachment list -----------------------------------------------------------

void ComposerScreen::reloadAttachments()
{
    m_ui->myView->reloadData();
}

int ComposerScreen::numberOfSectionsInTableView(TableView *)
{
    // The pictures, and an empty section under "Swipe to remove".
    return 2;
}

int ComposerScreen::numberOfRowsInSection(TableView *, int section)
{
    // Section 1 always has no rows.
    return section == 0 ? int(m_attachments.size()) : 0;
}

TableViewCell *ComposerScreen::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    AttachmentCell *cell = AttachmentCell::dequeueOrMake(tableView);
    // Assumes the table asks only for rows that numberOfRowsInSection reported.
    const Attachment &attachment = m_attachments.at(indexPath.row);
    cell->textLabel()->setText(attachment.name);
    cell->detailTextLabel()->setText(tr("Image"));
    cell->setPicture(attachment.picture);
    return cell;
}

bool ComposerScreen::canEditRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return indexPath.section == 0;
}

void ComposerScreen::commitEditingStyle(TableView *tableView, EditingStyle style, const IndexPath &indexPath)
{
    // A delete for a row that no longer exists is ignored, so the limit is not raised twice.
    if (style != EditingStyle::Delete || indexPath.section != 0 || indexPath.row >= m_attachments.size())
        return;
    m_attachments.removeAt(indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, RowAnimation::Fade);
    // This restores the count lowered when the picture was added.
    m_currentLimitCount += kPictureCost;
    reloadAttachments();
}

int ComposerScreen::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return AttachmentCell::kHeight;
}

void ComposerScreen::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The row is deselected first, so it does not stay highlighted even when no sheet is shown.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (m_busy || (m_attachSheet && m_attachSheet->isVisible()))
        return;
    m_attachSheet
        = new ActionSheet(tr("Image to Upload"), this, tr("Cancel"), QString(), {tr("Remove from Upload")}, this);
    m_attachSheet->showInView(this);
}

void ComposerScreen::showAttaches()
{
    // Toggles focus between the text view and the list.
    if (m_firstResponder)
        resign();
    else
        startup();
}

void ComposerScreen::resign()
{
    tweetView()->clearFocus();
    m_ui->myView->setFocus();
    m_firstResponder = false;
}

void ComposerScreen::trash()
{
    if (m_busy || m_closed)
        return;
    // Clearing fires textChanged, which recounts and restarts the draft timer.
    tweetView()->clear();
}

// ---- map link and shortening --------------------------------------------------------

void ComposerScreen::mapPicker()
{
    if (m_busy || m_closed)
        return;
    saveDraft();
    // The flag is reset so a new map link can be recorded by addMapLink.
    m_updated = false;
    LocationManager *manager = locationManagerForMapLink();
    setIndicator(true);
    showOverlay(tr("Locating..."));
    // The result arrives through the manager's signals connected in setLocationManager.
    manager->startUpdatingLocation();
}

void ComposerScreen::setLocationManager(LocationManager *manager)
{
    if (m_locationManager == manager)
        return;
    // The old manager is stopped, cut off from this screen and released later, so none of its
    // signals reach the new state.
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->disconnect(this);
        m_locationManager->deleteLater();
    }
    m_locationManager = manager;
    connect(manager, &LocationManager::positionUpdated, this, [this, manager](const QGeoCoordinate &position) {
        // Each lambda checks that its manager is still current, because a replaced manager's late
        // signals are ignored.
        if (manager == m_locationManager && !m_closed)
            positionArrived(position);
    });
    connect(manager, &LocationManager::failed, this, [this, manager] {
        if (manager == m_locationManager && !m_closed)
            locationFailed();
    });
}

void ComposerScreen::locationFailed()
{
    hideOverlay();
    // Updates stop so no further position arrives after the failure alert.
    m_locationManager->stopUpdatingLocation();
    setIndicator(false);
    positionFailed();
    AlertView::showMessage(tr("Oops!.."), tr("Could not find a location."));
}

void ComposerScreen::addMapLink(const QGeoCoordinate &position)
{
    m_updated = true;
    // Coordinates are written with sign and six decimals. Latitude 48.8584 and longitude 2.2945
    // give "/maps?q=+48.858400,+2.294500".
    const QString address = AppConfig::hostBase(AppConfig::current().mapHost)
        + QString::asprintf("/maps?q=%+.6f,%+.6f", position.latitude(), position.longitude());
    if (!m_mapShortener) {
        m_mapShortener = new ORSTinyURLShortener(this);
        connect(m_mapShortener, &ORSTinyURLShortener::shortened, this,
            [this](const QString &original, const QString &shortURL) {
                if (m_closed)
                    return;
                // An empty short address falls back to the full one, so the link is always added.
                appendToText(shortURL.isEmpty() ? original : shortURL);
                setIndicator(false);
                hideOverlay();
            });
    }
    m_mapShortener->shortURLFromOriginalURL(address);
}

void ComposerScreen::shortenURL()
{
    if (m_busy || m_closed)
        return;
    saveDraft();
    if (!m_shortening) {
        m_shortening = new LinkShortening(this);
        connect(m_shortening, &LinkShortening::finished, this, [this](const QString &text) {
            if (m_closed)
                return;
            // The text is replaced only when shortening changed it, so an unchanged text does not
            // recount or restart the draft timer.
            if (text != tweetView()->toPlainText()) {
                tweetView()->setPlainText(text);
                tweetView()->moveCursor(QTextCursor::End);
            }
            setIndicator(false);
            hideOverlay();
        });
    }
    setIndicator(true);
    showOverlay(tr("Shortening..."));
    m_shortening->start(tweetView()->toPlainText());
}

// ---- token cache ---------------------------------------------------------------------

QString ComposerScreen::cachedTwitterOAuthDataForUsername(const QString &)
{
    // The token is looked up by the stored account id, not the given username. With no id, no
    // token is returned.
    const QString name = accountName();
    return name.isEmpty() ? QString() : CredentialStore::shared().tokenData(name);
}

void ComposerScreen::storeCachedTwitterOAuthData(const QString &data, const QString &)
{
    const QString name = accountName();
    // With no stored account id the token is not kept.
    if (!name.isEmpty())
        CredentialStore::shared().setTokenData(name, data);
}
