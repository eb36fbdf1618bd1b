#pragma once

#include "ActionSheet.h"
#include "ImagePickerController.h"
#include "OAuthSignInDelegate.h"
#include "ServiceClientDelegate.h"
#include "TableViewProtocols.h"
#include "ViewController.h"

#include <QGeoCoordinate>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

class ComposerServiceClient;
class LinkShortening;
class LoadingView;
class LocationManager;
class ORSTinyURLShortener;
class PictureUploadSequence;
class QLabel;
class QPlainTextEdit;
class TableView;
class VideoUploadClient;
namespace Ui {
class ComposerViewController;
}

// Everything the tweet composer and the direct-message composer share: the
// text and its count, the draft, the attached pictures and their upload
// before the post, the video upload, the map link, the shortening of links,
// the overlay and the failure alerts. The two composers are thin members
// that say how a text is posted and what a position is for.
//
// Nothing here waits on the window's thread: uploads, shortening and the
// position arrive later, one after another, under the overlay, and the
// screen's commands are ignored while it is up.
class ComposerScreen : public ViewController,
                       public ServiceClientDelegate,
                       public OAuthSignInDelegate,
                       public TableViewDataSource,
                       public TableViewDelegate,
                       public ActionSheetDelegate,
                       public ImagePickerControllerDelegate
{
    Q_OBJECT

public:
    static constexpr int kCharacterLimit = 140;
    static constexpr int kPictureCost = 25; // characters an attached picture's address takes
    static constexpr int kMaximumPictures = 5;
    // How long the text rests before the draft is written as typed.
    static constexpr int kDraftDelayMs = 800;

    // One attached picture: its name in the list and the picture to send.
    struct Attachment
    {
        QString name;
        QImage picture;
        bool fromCamera = false; // camera pictures are scaled before they go
        PictureOrientation orientation = PictureOrientation::Up;
    };

    explicit ComposerScreen(QWidget *parent = nullptr);
    ~ComposerScreen() override;

    // The text view, whose text an opener may set before prepare().
    QPlainTextEdit *tweetView();
    // Raises the keyboard: the text takes the focus.
    virtual void startup();
    // Recounts (also for openers after they set the text).
    void textViewDidChange();

    // Commands of the screen's buttons.
    void sendTweet();
    void cancelCompose();
    void photoPicker();
    void mapPicker();
    void shortenURL();
    void showAttaches();
    void trash();
    void resign();

    // State, for the screen's parts and for tests.
    int limitCount() const { return m_limitCount; }
    int currentLimitCount() const { return m_currentLimitCount; }
    QString limitLabelText() const;
    QString finalString() const { return m_finalString; }
    QStringList myAttaches() const;
    QList<QImage> myAttachesFiles() const;
    const QList<Attachment> &attachments() const { return m_attachments; }
    bool firstResponder() const { return m_firstResponder; }
    bool crop() const { return m_crop; }
    bool isBusy() const { return m_busy; }
    bool isClosed() const { return m_closed; }
    LoadingView *loadingView() const { return m_loadingView; }
    LoadingView *loadingView2() const { return m_loadingView2; }
    // The two lines shown while pictures upload: "Uploading Images..." and "i/n".
    QString uploadingImages1() const { return m_uploadingImages1; }
    QString uploadingImages2() const { return m_uploadingImages2; }
    // The video upload's progress line and the address of the last video.
    QString uploadStatus() const;
    QString twitPic() const { return m_twitPic; }
    TableView *myView() const;
    ImagePickerController *picker() const { return m_picker; }
    LocationManager *locationManager() const { return m_locationManager; }
    ComposerServiceClient *engine() const { return m_engine; }

    // The picture as it goes to the host: a camera picture redrawn upright
    // into 400 x 300 (300 x 400 when taken upright), any other as it is.
    static QImage imageWithImage(const QImage &picture, bool fromCamera, PictureOrientation orientation);

    // ServiceClientDelegate
    void requestSucceeded(const QString &identifier) override;
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    // OAuthSignInDelegate: the token of the current account ("id").
    QString cachedTwitterOAuthDataForUsername(const QString &username) override;
    void storeCachedTwitterOAuthData(const QString &data, const QString &username) override;
    // TableViewDataSource / TableViewDelegate: the attachment list.
    int numberOfSectionsInTableView(TableView *tableView) override;
    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void commitEditingStyle(TableView *tableView, EditingStyle style, const IndexPath &indexPath) override;
    int heightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    // ActionSheetDelegate: "Save Draft?", "Media to upload", "Image to Upload".
    void actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex) override;
    // ImagePickerControllerDelegate
    void imagePickerDidFinishPickingImage(ImagePickerController *picker, const PickedImage &image) override;
    void imagePickerDidFinishPickingMovie(ImagePickerController *picker, const QString &path) override;
    void imagePickerDidCancel(ImagePickerController *picker) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- what the members decide ----
    // Posts m_finalString (the overlay is up).
    virtual void sendNow() = 0;
    // The post (or a follow-up request) succeeded.
    virtual void postSucceeded() = 0;
    // A send is about to start / has failed: the members reset their own state.
    virtual void sendWillStart() {}
    virtual void sendFailed() {}
    // A map link was asked for: the location manager to start.
    virtual LocationManager *locationManagerForMapLink() = 0;
    // A position arrived while the manager ran.
    virtual void positionArrived(const QGeoCoordinate &position) = 0;
    // No position came; the alert is shown.
    virtual void positionFailed() {}
    // Whether the picker stays on screen while a picked movie uploads.
    virtual bool keepsPickerDuringVideo() const = 0;

    // ---- what the members use ----
    ComposerServiceClient *makeEngine();
    static QString accountName();
    void saveDraft();
    void clearDraft();
    // From here on the draft follows the typing (the openers' own text is
    // in place by then).
    void trackDraft();
    static QString restoredDraft();
    // The network activity indicator, shown once for the screen's work.
    void setIndicator(bool on);
    // The post is done: indicator and overlay away, the screen closes.
    void finishSend();
    void appendToText(const QString &addition);
    // The overlay over the screen, with its line of text.
    void showOverlay(const QString &text);
    void hideOverlay();
    // Adds the shortened map link for a position, then takes the overlay away.
    void addMapLink(const QGeoCoordinate &position);
    bool mapLinkAdded() const { return m_updated; }
    void setMapLinkAdded(bool added) { m_updated = added; }
    void setLocationManager(LocationManager *manager);
    // Closes the screen for good: no draft write after this.
    void close();
    void readCropSetting();

    ComposerServiceClient *m_engine = nullptr; // owned through the Qt parent
    QString m_finalString;
    LocationManager *m_locationManager = nullptr; // owned through the Qt parent

private:
    void locationFailed();
    void uploadPictures();
    void sendRefused();
    void showPickerFor(ImagePickerController::SourceType source);
    void uploadMovie(ImagePickerController *picker, const QString &path);
    void videoUploadEnded(ImagePickerController *picker);
    void draftTimerFired();
    void setBusy(bool busy);
    void reloadAttachments();

    std::unique_ptr<Ui::ComposerViewController> m_ui;
    QString m_limitLeft;
    int m_limitCount = 0;
    int m_currentLimitCount = kCharacterLimit;
    LoadingView *m_loadingView = nullptr;
    LoadingView *m_loadingView2 = nullptr;
    QPointer<ImagePickerController> m_picker;
    QString m_twitPic;
    QPointer<VideoUploadClient> m_aVid;
    PictureUploadSequence *m_uploads = nullptr;
    LinkShortening *m_shortening = nullptr;
    ORSTinyURLShortener *m_mapShortener = nullptr;
    bool m_updated = false;
    bool m_crop = false;
    bool m_firstResponder = true;
    bool m_busy = false;
    bool m_closed = false;
    bool m_tracksDraft = false;
    bool m_indicatorShown = false;
    QList<Attachment> m_attachments;
    QString m_uploadingImages1;
    QString m_uploadingImages2;
    QPointer<ActionSheet> m_attachSheet;
    QPointer<ActionSheet> m_draftSheet;
    QPointer<ActionSheet> m_mediaSheet;
    QTimer m_draftTimer;
};
