#pragma once

#include "MapCoordinate.h"

#include <QString>

#include <optional>

// Where the near-by screens read a place from: the coordinate pair in an
// author's free-text location ("iPhone: 37.5,127.0", "ÜT: 37.56,126.97",
// "37.5,127.0 home"), and the search area they ask for.
class LocationText
{
public:
    // The text is split at single spaces and the first piece holding a
    // comma is read as "latitude,longitude", each part as the number it
    // begins with (0 when it begins with none: "iPhone:37.5,127.0" is
    // 0,127.0). Nothing for a text without such a piece, for a piece in
    // which neither part is a number ("Seoul, Korea"), or for a pair outside
    // -90..90 / -180..180.
    static std::optional<MapCoordinate> coordinate(const QString &location);

    // The search host's area: "%f,%f,%dmi" (latitude, longitude, radius in miles).
    static QString searchArea(double latitude, double longitude, int miles);

private:
    // The number a text begins with, as C's atof reads it.
    static std::optional<double> leadingNumber(const QString &text);
};
