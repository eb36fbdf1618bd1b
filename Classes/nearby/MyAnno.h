#pragma once

#include "MapAnnotation.h"

// A near-by result on the map: where its author's location text puts it,
// the author's screen name as title and the tweet as subtitle. Made once
// and never changed, so it can be handed between threads as it is.
class MyAnno : public MapAnnotation
{
public:
    MyAnno(const MapCoordinate &coordinate, QString title, QString subtitle);

    MapCoordinate coordinate() const override { return m_coordinate; }
    QString title() const override { return m_title; }
    QString subtitle() const override { return m_subtitle; }

private:
    const MapCoordinate m_coordinate;
    const QString m_title;
    const QString m_subtitle;
};
