/*
 * Helpers that turn a picked or fetched picture into the forms the profile screens use. rounded,
 * small and forUpload return a null image for a null input.
 */
#include "ProfilePictureProcessing.h"

#include "ProfileImageFetcher.h"
#include "TimelineViewController.h"

#include <QBuffer>
#include <QPainter>

QImage ProfilePictureProcessing::rounded(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    return ProfileImageFetcher::clipCorners(picture, kCornerSize);
}

QImage ProfilePictureProcessing::small(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    return TimelineViewController::makeSmallImage(picture);
}

QImage ProfilePictureProcessing::forUpload(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    // Keeps the picture's own format when it has alpha, and uses RGB32 otherwise; if that format
    // cannot build a 320 x 320 image, it falls back to premultiplied ARGB.
    QImage scaled(kUploadSize, kUploadSize, picture.hasAlphaChannel() ? picture.format() : QImage::Format_RGB32);
    if (scaled.isNull())
        scaled = QImage(kUploadSize, kUploadSize, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn over the whole square without keeping proportions, so a 640 x 480 picture is squeezed
    // to 320 x 320.
    painter.drawImage(scaled.rect(), picture);
    return scaled;
}

QByteArray ProfilePictureProcessing::jpeg(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha: transparent corners become white, not black.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    painter.end();
    opaque.save(&buffer, "JPEG", kJpegQuality);
    return bytes;
}
