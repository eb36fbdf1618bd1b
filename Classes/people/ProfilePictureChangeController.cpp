/*
 * Builds the picture-change screen and holds its picture. loadView lays out a Cancel / title /
 * Save bar, a 160 x 160 picture label, the two source buttons (left without text for the presenter
 * to label) and a note, and turns each button press into one of the four signals. setPicture may
 * be called before or after the view exists: the image is stored either way and shown as soon as
 * the label is there.
 */
#include "ProfilePictureChangeController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Side of the square picture label; pictures are scaled to fit inside it.
constexpr int kPictureSide = 160;

} // namespace

ProfilePictureChangeController::ProfilePictureChangeController(QWidget *parent)
    : ViewController(parent)
{
}

void ProfilePictureChangeController::loadView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    auto *bar = new QHBoxLayout;
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_saveButton = new QPushButton(tr("Save"), this);
    // Save starts disabled; the profile screen enables it only once a new picture has been picked.
    m_saveButton->setEnabled(false);
    auto *title = new QLabel(tr("Profile Image"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bar->addWidget(m_cancelButton);
    bar->addWidget(title, 1);
    bar->addWidget(m_saveButton);
    layout->addLayout(bar);

    m_editProfileImage = new QLabel(this);
    m_editProfileImage->setFixedSize(kPictureSide, kPictureSide);
    m_editProfileImage->setAlignment(Qt::AlignCenter);
    m_editProfileImage->setStyleSheet(QStringLiteral("background: #e8e8e8; border-radius: 6px;"));
    layout->addSpacing(12);
    layout->addWidget(m_editProfileImage, 0, Qt::AlignHCenter);

    auto *sources = new QHBoxLayout;
    m_cameraButton = new QPushButton(this);
    m_libraryButton = new QPushButton(this);
    sources->addWidget(m_cameraButton);
    sources->addWidget(m_libraryButton);
    layout->addSpacing(12);
    layout->addLayout(sources);

    m_textView = new QLabel(this);
    m_textView->setWordWrap(true);
    m_textView->setStyleSheet(QStringLiteral("color: #555;"));
    layout->addSpacing(8);
    layout->addWidget(m_textView);
    layout->addStretch(1);
    setAutoFillBackground(true);

    connect(m_cameraButton, &QPushButton::clicked, this, &ProfilePictureChangeController::cameraChosen);
    connect(m_libraryButton, &QPushButton::clicked, this, &ProfilePictureChangeController::libraryChosen);
    connect(m_saveButton, &QPushButton::clicked, this, &ProfilePictureChangeController::saveChosen);
    connect(m_cancelButton, &QPushButton::clicked, this, &ProfilePictureChangeController::cancelChosen);
    // Shows a picture that was handed to setPicture before the view was built.
    setPicture(m_picture);
}

void ProfilePictureChangeController::setPicture(const QImage &picture)
{
    m_picture = picture;
    // Before loadView the label does not exist yet; loadView shows the stored picture later.
    if (!m_editProfileImage)
        return;
    if (picture.isNull()) {
        m_editProfileImage->clear();
        return;
    }
    // Scaled to fit 160 x 160 while keeping its proportions, so a 320 x 200 picture is shown as
    // 160 x 100, centred.
    m_editProfileImage->setPixmap(
        QPixmap::fromImage(picture.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
