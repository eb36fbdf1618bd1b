#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Values as they sit in the records parsed from service replies: integers as
// qint64, dates as qint64 seconds, booleans as bool, texts as QString,
// "coordinates" as a QStringList of two texts, and a null marker for a JSON
// null (present in the map, but holding no value).
namespace RecordValue {

// The null marker: present in a map, holds no value.
QVariant null();

// True only for the marker; a missing key gives an invalid QVariant, which is
// not the marker.
bool isNull(const QVariant &v);

// Text form: "<null>" for the marker, decimal for integers, "1"/"0" for
// booleans, the string itself, "" for an invalid value.
QString text(const QVariant &v);

// The value's text form read as a signed 64-bit decimal (optional sign and the
// leading digits, saturating at the 64-bit limits); 0 when missing or not a
// number.
qint64 int64(const QVariant &v);

// JSON form with the types kept: integers as numbers, the marker as null,
// booleans, nested maps and lists.
QJsonValue toJson(const QVariant &v);

// Compact one-line JSON of a record.
QByteArray recordToJson(const QVariantMap &record);

// The way back from toJson: whole numbers as qint64, null as the marker,
// objects as maps, arrays as lists.
QVariant fromJson(const QJsonValue &value);

} // namespace RecordValue
