/*
 * Runs the first available camera into a video sink and keeps the latest frame as a QImage,
 * emitting frameChanged() for each one. The multimedia objects live in the private Session, which
 * start() creates and stop() destroys. Without Qt Multimedia, start() always returns false. A
 * process-wide flag set through setCamerasAllowed() can keep start() from looking for cameras at
 * all.
 */
#include "CameraBackground.h"

#include "LoggingCategories.h"

#include <atomic>

#ifdef QUILLPOST_HAS_MULTIMEDIA
#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#endif

namespace {

// A function-local static, atomic so that reads and writes from different threads do not race;
// cameras are allowed by default.
std::atomic<bool> &camerasAllowed()
{
    static std::atomic<bool> allowed{true};
    return allowed;
}

} // namespace

struct CameraBackground::Session
{
#ifdef QUILLPOST_HAS_MULTIMEDIA
    QMediaCaptureSession capture;
    std::unique_ptr<QCamera> camera;
    QVideoSink sink;
#endif
};

CameraBackground::CameraBackground(QObject *parent)
    : QObject(parent)
{
}

CameraBackground::~CameraBackground()
{
    stop();
}

void CameraBackground::setCamerasAllowed(bool allowed)
{
    camerasAllowed() = allowed;
}

bool CameraBackground::start()
{
    if (m_running)
        return true;
#ifdef QUILLPOST_HAS_MULTIMEDIA
    if (!camerasAllowed())
        return false;
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty())
        return false;
    m_session = std::make_unique<Session>();
    m_session->camera = std::make_unique<QCamera>(cameras.first());
    m_session->capture.setCamera(m_session->camera.get());
    m_session->capture.setVideoSink(&m_session->sink);
    connect(&m_session->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        m_frame = frame.toImage();
        emit frameChanged();
    });
    m_session->camera->start();
    // A camera that is not yet active counts as running as long as it reports no error.
    m_running = m_session->camera->isActive() || m_session->camera->error() == QCamera::NoError;
    if (!m_running) {
        qCInfo(lcPlatform) << "camera did not start:" << m_session->camera->errorString();
        // On failure the session is dropped, so a later start() begins afresh.
        m_session.reset();
    }
    return m_running;
#else
    return false;
#endif
}

void CameraBackground::stop()
{
#ifdef QUILLPOST_HAS_MULTIMEDIA
    if (m_session && m_session->camera)
        m_session->camera->stop();
#endif
    // Destroying the session also destroys the sink the frame handler listens to; the stored frame
    // is cleared so no stale picture remains.
    m_session.reset();
    m_frame = QImage();
    m_running = false;
}
