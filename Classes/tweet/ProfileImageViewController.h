#pragma once

#include "PictureScreen.h"

#include <memory>

namespace Ui {
class ProfileImageViewController;
}

// A user's large profile picture, shown from its address directly.
class ProfileImageViewController : public PictureScreen
{
    Q_OBJECT
public:
    explicit ProfileImageViewController(QWidget *parent = nullptr);
    ~ProfileImageViewController() override;

    // The large picture's address on the profile-picture service:
    // "/i/" + the screen name (percent-encoded) + "_o".
    static QString largePictureAddress(const QString &screenName);

protected:
    void loadView() override;
    void locatePicture() override;

private:
    std::unique_ptr<Ui::ProfileImageViewController> m_ui;
};
