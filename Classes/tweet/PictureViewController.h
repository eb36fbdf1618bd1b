#pragma once

#include "PictureScreen.h"

#include <memory>

namespace Ui {
class PictureViewController;
}

// The picture behind a picture-host link: twitpic and yfrog name it in the
// page at the link, the other hosts keep it at an address formed from the
// picture's code.
class PictureViewController : public PictureScreen
{
    Q_OBJECT
public:
    explicit PictureViewController(QWidget *parent = nullptr);
    ~PictureViewController() override;

protected:
    void loadView() override;
    void locatePicture() override;

private:
    std::unique_ptr<Ui::PictureViewController> m_ui;
};
