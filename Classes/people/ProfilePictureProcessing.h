#pragma once

#include <QByteArray>
#include <QImage>

// The picture work of the profile screens: the shown picture with rounded
// corners (5 x 5), its 48 x 48 reduction for the shared picture map, and
// the 320 x 320 JPEG a new profile picture is sent as.
namespace ProfilePictureProcessing {

constexpr int kCornerSize = 5;
constexpr int kSmallSize = 48;
constexpr int kUploadSize = 320;
constexpr int kJpegQuality = 50;

QImage rounded(const QImage &picture);
QImage small(const QImage &picture);
// Drawn into 320 x 320 (stretched, as the picker's square crop gives it).
QImage forUpload(const QImage &picture);
QByteArray jpeg(const QImage &picture);

} // namespace ProfilePictureProcessing
