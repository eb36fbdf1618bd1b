#pragma once

#include "MapCoordinate.h"

#include <QString>

#include <utility>

// A place the augmented-reality overlay shows: a location and the texts of
// its view.
class ArCoordinate
{
public:
    ArCoordinate(const MapCoordinate &location, QString title, QString subtitle = QString())
        : m_location(location)
        , m_title(std::move(title))
        , m_subtitle(std::move(subtitle))
    {
    }

    MapCoordinate location() const { return m_location; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

private:
    MapCoordinate m_location;
    QString m_title;
    QString m_subtitle;
};
