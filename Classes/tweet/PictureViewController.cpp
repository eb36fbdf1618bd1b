#include "PictureViewController.h"

#include "PictureHostTable.h"

#include "ui_PictureViewController.h"

PictureViewController::PictureViewController(QWidget *parent)
    : PictureScreen(parent)
    , m_ui(std::make_unique<Ui::PictureViewController>())
{
    setTitle(tr("Picture"));
}

PictureViewController::~PictureViewController() = default;

void PictureViewController::loadView()
{
    // The interface file's size is a design size; the container's stays.
    const QSize fitted = size();
    m_ui->setupUi(this);
    resize(fitted);
    adoptViews(m_ui->myScrollView, m_ui->messageLabel);
}

void PictureViewController::locatePicture()
{
    const PictureHostTable table = PictureHostTable::current();
    const auto match = table.matchLink(myURL());
    if (!match) {
        pictureNotFound();
        return;
    }
    // The page is asked for on every host; only twitpic and yfrog read it.
    fetch(myURL(), [this, table, match = *match](std::optional<QByteArray> page) {
        const auto address = page ? table.pictureAddress(match, *page) : std::nullopt;
        if (!address) {
            pictureNotFound();
            return;
        }
        downloadPicture(*address);
    });
}
