/*
 * Builds the camera screen of the picture picker, a viewfinder and buttons over one capture
 * session that joins the default camera, an image capture and, when movies are wanted, a recorder.
 * Take Picture asks for a still, which comes back through imageCaptured(). Record starts a clip in
 * a private captures folder under the cache directory, and the same button then stops it. When the
 * recorder reaches its stopped state the buttons are restored and the file is reported through
 * movieRecorded(). Camera and recorder errors are passed on through failed(). Without Qt
 * Multimedia the view shows a message and only Cancel works.
 */
#include "CameraCaptureView.h"

#include "AppPaths.h"
#include "LoggingCategories.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef QUILLPOST_HAS_MULTIMEDIA
#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaRecorder>
#include <QUrl>
#include <QVideoWidget>
#endif

struct CameraCaptureView::Capture
{
#ifdef QUILLPOST_HAS_MULTIMEDIA
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QImageCapture> imageCapture;
    std::unique_ptr<QMediaRecorder> recorder;
    // Last, so that it goes first and lets go of the others.
    QMediaCaptureSession session;
#endif
};

bool CameraCaptureView::hasCamera()
{
#ifdef QUILLPOST_HAS_MULTIMEDIA
    // True when at least one video input is listed; whether it can be opened is not checked.
    return !QMediaDevices::videoInputs().isEmpty();
#else
    return false;
#endif
}

bool CameraCaptureView::canRecord()
{
#ifdef QUILLPOST_HAS_MULTIMEDIA
    // Depends only on how the program was built, not on any device.
    return true;
#else
    return false;
#endif
}

CameraCaptureView::CameraCaptureView(bool movies, Quality quality, QWidget *parent)
    : QWidget(parent)
    , m_capture(std::make_unique<Capture>())
    , m_take(new QPushButton(tr("Take Picture"), this))
    , m_record(new QPushButton(tr("Record"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_record);
    buttons->addWidget(m_take);
    connect(m_cancel, &QPushButton::clicked, this, &CameraCaptureView::cancelled);
    // Record is shown only when movies are wanted and the build can record.
    m_record->setVisible(movies && canRecord());

#ifdef QUILLPOST_HAS_MULTIMEDIA
    auto *viewfinder = new QVideoWidget(this);
    layout->addWidget(viewfinder, 1);
    layout->addLayout(buttons);
    Capture &c = *m_capture;
    // The default video input is used.
    c.camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
    c.imageCapture = std::make_unique<QImageCapture>();
    c.session.setCamera(c.camera.get());
    c.session.setImageCapture(c.imageCapture.get());
    c.session.setVideoOutput(viewfinder);
    connect(c.camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qCWarning(lcPlatform) << "Camera:" << text;
        emit failed(text);
    });
    connect(m_take, &QPushButton::clicked, this, [this] {
        // A click while the capture is not ready is ignored, not queued.
        if (m_capture->imageCapture->isReadyForCapture())
            m_capture->imageCapture->capture();
    });
    connect(c.imageCapture.get(), &QImageCapture::imageCaptured, this,
        [this](int, const QImage &image) { emit imageCaptured(image); });
    if (movies) {
        c.recorder = std::make_unique<QMediaRecorder>();
        c.session.setRecorder(c.recorder.get());
        const QMediaRecorder::Quality qualities[]
            = {QMediaRecorder::LowQuality, QMediaRecorder::NormalQuality, QMediaRecorder::HighQuality};
        // The enum's position indexes the table, so Low, Medium and High map to LowQuality,
        // NormalQuality and HighQuality, and the two orders must stay aligned.
        c.recorder->setQuality(qualities[int(quality)]);
        connect(m_record, &QPushButton::clicked, this, [this] {
            QMediaRecorder *recorder = m_capture->recorder.get();
            // The button toggles: a click while recording stops the recorder, and the
            // stopped-state handler below puts the buttons back.
            if (recorder->recorderState() == QMediaRecorder::RecordingState) {
                recorder->stop();
                return;
            }
            const QString folder = AppPaths::cacheDirectory() + QStringLiteral("/captures");
            AppPaths::makePrivateDirectory(folder);
            // The name carries the local date and time to the second and has no extension.
            const QString name = QDateTime::currentDateTime().toString(QStringLiteral("'clip-'yyyyMMdd-hhmmss"));
            recorder->setOutputLocation(QUrl::fromLocalFile(folder + QLatin1Char('/') + name));
            recorder->record();
            m_record->setText(tr("Stop"));
            // Stills stay disabled while recording and come back only when the recorder reports
            // StoppedState.
            m_take->setEnabled(false);
        });
        connect(
            c.recorder.get(), &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
                if (state != QMediaRecorder::StoppedState)
                    return;
                m_record->setText(tr("Record"));
                m_take->setEnabled(true);
                // actualLocation() is where the recorder really wrote the clip, which can differ
                // from the location set; only a local file is reported.
                const QUrl location = m_capture->recorder->actualLocation();
                if (location.isLocalFile())
                    emit movieRecorded(location.toLocalFile());
            });
        connect(c.recorder.get(), &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString &text) { emit failed(text); });
    }
    // Started last, once the session has all its parts and every handler is connected.
    c.camera->start();
#else
    Q_UNUSED(quality)
    auto *none = new QLabel(tr("No camera can be used here."), this);
    none->setAlignment(Qt::AlignCenter);
    layout->addWidget(none, 1);
    layout->addLayout(buttons);
    // With no camera nothing can be taken, so only Cancel stays usable.
    m_take->setEnabled(false);
    m_record->hide();
#endif
}

CameraCaptureView::~CameraCaptureView() = default;
