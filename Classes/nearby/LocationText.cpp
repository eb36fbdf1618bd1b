#include "LocationText.h"

#include <QStringList>

#include <cmath>

std::optional<MapCoordinate> LocationText::coordinate(const QString &location)
{
    const QStringList pieces = location.split(QLatin1Char(' '));
    for (const QString &piece : pieces) {
        if (!piece.contains(QLatin1Char(',')))
            continue;
        const QStringList parts = piece.split(QLatin1Char(','));
        const std::optional<double> latitude = leadingNumber(parts.value(0));
        const std::optional<double> longitude = leadingNumber(parts.value(1));
        // "Seoul, Korea" holds no coordinates: no place, rather than one at 0,0.
        if (!latitude && !longitude)
            return std::nullopt;
        const MapCoordinate point{latitude.value_or(0), longitude.value_or(0)};
        // A pair off the map gives no place rather than a place nowhere.
        if (!point.isValid())
            return std::nullopt;
        return point;
    }
    return std::nullopt;
}

std::optional<double> LocationText::leadingNumber(const QString &text)
{
    // As C's atof reads it, whatever the locale: leading blanks, a sign,
    // digits with one point, an exponent; what follows is ignored.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        return i - from;
    };
    qsizetype mantissa = digits();
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    qsizetype end = i;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        if (digits() > 0)
            end = i;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString LocationText::searchArea(double latitude, double longitude, int miles)
{
    return QString::asprintf("%f,%f,%dmi", latitude, longitude, miles);
}
