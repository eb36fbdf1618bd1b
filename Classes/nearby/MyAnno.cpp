/*
 * Stores the place, title and subtitle once; all three members are const.
 */
#include "MyAnno.h"

#include <utility>

MyAnno::MyAnno(const MapCoordinate &coordinate, QString title, QString subtitle)
    : m_coordinate(coordinate)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
{
}
