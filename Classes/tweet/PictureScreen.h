#pragma once

#include "ActionSheet.h"
#include "ViewController.h"
#include "ZoomableImageView.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class BarButtonItem;
class LoadingView;
class QLabel;
class QNetworkReply;
class ZoomingScrollView;

// What the two picture viewers share: the picture is looked for each time
// the screen has appeared, shown fitted to the width in a zoomable view,
// zoomed by double taps (in to twice the scale, then back to 1.0) and
// two-finger taps (out to half), and acted on through the "With This
// Picture" menu. The members differ in how they find the picture's address.
class PictureScreen : public ViewController, public ActionSheetDelegate
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 25000;

    explicit PictureScreen(QWidget *parent = nullptr);
    ~PictureScreen() override;

    QString myURL() const { return m_myURL; }
    void setMyURL(const QString &address) { m_myURL = address; }
    // The address the menu acts on.
    QString originalURL() const { return m_originalURL; }
    bool zoomed() const { return m_zoomed; }

    ZoomingScrollView *myScrollView() const { return m_scrollView; }
    // The picture's view once there is one.
    ZoomableImageView *pictureView() const { return m_pictureView; }
    LoadingView *loadingView() const { return m_loadingView; }
    QLabel *messageLabel() const { return m_messageLabel; }
    BarButtonItem *action() const { return m_action; }
    bool isLoading() const { return m_loading; }

    // Looks for the picture and shows it.
    void load();
    // The menu of the bar button.
    void showActionMenu();

    // Taps on the picture, at a point of the picture.
    void doubleTap(const QPointF &point);
    void twoFingerTap(const QPointF &point);
    // The frame's size divided by the scale, centred on the point.
    static QRectF zoomRect(const QSizeF &frame, qreal scale, const QPointF &centre);

    void actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex) override;

signals:
    void pictureShown();
    void pictureMissing();

protected:
    // The members hand over the views of their interface files.
    void adoptViews(ZoomingScrollView *scrollView, QLabel *messageLabel);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Finds the picture's address and calls downloadPicture(), or
    // pictureNotFound().
    virtual void locatePicture() = 0;
    // GETs an address; the body, or nothing when the request failed.
    void fetch(const QString &address, std::function<void(std::optional<QByteArray>)> done);
    void downloadPicture(const QString &address);
    void pictureNotFound();

private:
    void showPicture(const QImage &picture);
    void finishLoading();

    QString m_myURL;
    QString m_originalURL;
    bool m_zoomed = false;
    bool m_loading = false;
    ZoomingScrollView *m_scrollView = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPointer<ZoomableImageView> m_pictureView;
    LoadingView *m_loadingView = nullptr;
    BarButtonItem *m_action = nullptr;
    QPointer<QNetworkReply> m_reply;
    quint64 m_generation = 0;
};
