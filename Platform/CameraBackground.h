#pragma once

#include <QImage>
#include <QObject>

#include <memory>

// The live picture of the machine's first camera, through Qt Multimedia,
// as images for a widget to paint behind what it shows.
class CameraBackground : public QObject
{
    Q_OBJECT
public:
    explicit CameraBackground(QObject *parent = nullptr);
    ~CameraBackground() override;

    // Starts the first camera; false when there is none.
    bool start();
    void stop();
    bool isRunning() const { return m_running; }
    QImage frame() const { return m_frame; }

    // Cameras are not looked for (tests, and machines where asking is slow).
    static void setCamerasAllowed(bool allowed);

signals:
    void frameChanged();

private:
    struct Session;
    std::unique_ptr<Session> m_session;
    QImage m_frame;
    bool m_running = false;
};
