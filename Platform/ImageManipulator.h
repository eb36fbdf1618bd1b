#pragma once

#include <QImage>
#include <QPainterPath>

// Picture routines shared by the screens: rounded corners for profile
// pictures (every list, the tweet page, the profile).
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
};
