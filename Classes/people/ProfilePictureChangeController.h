#pragma once

#include "ViewController.h"

#include <QImage>

class QLabel;
class QPushButton;

// The screen on which the own profile picture is changed: the picture,
// "Camera" and "Library" to choose another, a note, Save and Cancel. The
// profile screen presents it and does the work; this screen only shows and
// reports the presses.
class ProfilePictureChangeController : public ViewController
{
    Q_OBJECT
public:
    explicit ProfilePictureChangeController(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }

    QLabel *editProfileImage() const { return m_editProfileImage; }
    QPushButton *cameraButton() const { return m_cameraButton; }
    QPushButton *libraryButton() const { return m_libraryButton; }
    QLabel *textView() const { return m_textView; }
    QPushButton *saveProfileImageButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void cameraChosen();
    void libraryChosen();
    void saveChosen();
    void cancelChosen();

protected:
    void loadView() override;

private:
    QImage m_picture;
    QLabel *m_editProfileImage = nullptr;
    QPushButton *m_cameraButton = nullptr;
    QPushButton *m_libraryButton = nullptr;
    QLabel *m_textView = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
