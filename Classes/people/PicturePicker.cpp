/*
 * Offers pictures from a file dialog on the Pictures folder, and reports the camera as
 * unavailable. pick opens the dialog without blocking, reads the chosen file, and calls either
 * chosen or cancelled.
 */
#include "PicturePicker.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

bool PicturePicker::cameraAvailable()
{
    // No camera capture on the desktop yet: the Camera button stays hidden.
    return false;
}

void PicturePicker::pick(
    QWidget *parent, Source source, std::function<void(const QImage &)> chosen, std::function<void()> cancelled)
{
    // Asking for the camera calls cancelled at once, before any dialog is made.
    if (source == Source::Camera && !cameraAvailable()) {
        cancelled();
        return;
    }
    auto *dialog = new QFileDialog(parent, QObject::tr("Choose a Picture"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QObject::tr("Pictures (*.png *.jpg *.jpeg *.gif *.bmp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The dialog deletes itself when it closes, and the connections made with it as context go
    // with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The shared flag is set once a file has been selected, so a later rejected signal cannot also
    // call cancelled.
    auto done = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen, cancelled, done](const QString &file) {
        *done = true;
        QImageReader reader(file);
        // Auto-transform applies the orientation stored in the image, so photos are returned
        // upright.
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        // A file that cannot be read as an image counts as a cancel.
        if (picture.isNull())
            cancelled();
        else
            chosen(picture);
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [cancelled, done] {
        if (!*done)
            cancelled();
    });
    dialog->open();
}
