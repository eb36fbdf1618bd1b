/*
 * Shows a user's large profile picture on the shared picture screen. The picture's address is
 * built from the screen name, and the designed interface is installed at the container's current
 * size. Its scroll and message views are then handed on through adoptViews.
 */
#include "ProfileImageViewController.h"

#include "AppConfig.h"

#include "ui_ProfileImageViewController.h"

#include <QUrl>

ProfileImageViewController::ProfileImageViewController(QWidget *parent)
    : PictureScreen(parent)
    , m_ui(std::make_unique<Ui::ProfileImageViewController>())
{
    setTitle(tr("Picture"));
}

ProfileImageViewController::~ProfileImageViewController() = default;

QString ProfileImageViewController::largePictureAddress(const QString &screenName)
{
    // The screen name is percent-encoded, so a name with a space, such as "a b", gives
    // "/i/a%20b_o" after the host base.
    return AppConfig::hostBase(AppConfig::current().profilePictureHost) + QStringLiteral("/i/")
        + QString::fromLatin1(QUrl::toPercentEncoding(screenName)) + QStringLiteral("_o");
}

void ProfileImageViewController::loadView()
{
    // The interface file's size is a design size; the container's stays.
    const QSize fitted = size();
    // setupUi applies the design size, so the size taken before it is put back right after.
    m_ui->setupUi(this);
    resize(fitted);
    adoptViews(m_ui->myScrollView, m_ui->messageLabel);
}

void ProfileImageViewController::locatePicture()
{
    downloadPicture(myURL());
}
