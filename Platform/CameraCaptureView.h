#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class QPushButton;

// The camera part of the picture picker: the camera's live picture, "Take
// Picture" for a still and, where movies are wanted, "Record" / "Stop" for a
// clip saved under the cache folder. Built on Qt Multimedia; where it is
// missing, hasCamera() is false and the view only offers "Cancel".
class CameraCaptureView : public QWidget
{
    Q_OBJECT

public:
    enum class Quality { Low, Medium, High };

    CameraCaptureView(bool movies, Quality quality, QWidget *parent = nullptr);
    ~CameraCaptureView() override;

    // A camera is attached and Qt Multimedia can use it.
    static bool hasCamera();
    // Recording works here (Qt Multimedia is present).
    static bool canRecord();

signals:
    void imageCaptured(const QImage &image);
    void movieRecorded(const QString &path);
    void failed(const QString &reason);
    void cancelled();

private:
    struct Capture;
    std::unique_ptr<Capture> m_capture;
    QPushButton *m_take = nullptr;
    QPushButton *m_record = nullptr;
    QPushButton *m_cancel = nullptr;
};
