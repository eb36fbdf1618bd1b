#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QSize>

// Picture routines shared by the screens: rounded corners for profile
// pictures (every list, the tweet page, the profile), their reductions and
// the JPEG pictures are sent as.
class ImageManipulator
{
public:
    // A copy of the picture with elliptic corners cornerWidth wide and
    // cornerHeight high; outside them the copy is transparent. A corner size
    // of 0 (or less) in either direction keeps square corners. The copy has the
    // picture's whole-number size, with premultiplied alpha. A null picture
    // gives a null picture.
    static QImage makeRoundCornerImage(const QImage &picture, int cornerWidth, int cornerHeight);

    // The outline the corners are cut by, for a picture of width x height.
    static QPainterPath roundCornerPath(int width, int height, int cornerWidth, int cornerHeight);

    // The picture drawn into exactly `size`, stretched where the shapes
    // differ, smoothly. Transparency is kept (premultiplied alpha); an
    // opaque picture gives an opaque one. A null picture gives a null one.
    static QImage makeStretchedImage(const QImage &picture, QSize size);

    // The picture as JPEG bytes at `quality` (0-100). JPEG has no alpha: what
    // is transparent comes out white, not black. Empty for a null picture.
    static QByteArray jpegData(const QImage &picture, int quality);
};
