#include "MyAnno.h"

MyAnno::MyAnno(const MapCoordinate &coordinate, const QString &title, const QString &subtitle)
    : m_coordinate(coordinate)
    , m_title(title)
    , m_subtitle(subtitle)
{
}
