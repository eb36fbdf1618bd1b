/*
 * Converts the variant values held in parsed records to text, 64-bit integers and JSON, and back
 * from JSON. The null marker is a QVariant holding std::nullptr_t, recognised by its meta type.
 * text, int64 and toJson switch on the same meta type ids, int64 falling back to reading the text
 * form as a number, while toJson and fromJson recurse through nested maps and lists.
 */
#include "RecordValue.h"

#include "ReplyValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace RecordValue {

QVariant null()
{
    return QVariant::fromValue(nullptr);
}

bool isNull(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<std::nullptr_t>();
}

QString text(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    // An invalid QVariant was handled above, so every case here has a meta type.
    switch (v.metaType().id()) {
    case QMetaType::Nullptr:
        return QStringLiteral("<null>");
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
        return QString::number(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        // Unsigned values go through toULongLong so values above the signed limit print without a
        // sign.
        return QString::number(v.toULongLong());
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QStringList:
        return v.toStringList().join(QLatin1Char(','));
    default:
        return v.toString();
    }
}

qint64 int64(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        // Other types are read from their text: a QString "42abc" gives 42, the marker's "<null>"
        // gives 0, a double 3.7 gives 3 from "3.7", and a ULongLong beyond the signed range
        // saturates at the maximum.
        return ReplyValues::leadingInt64(text(v).toUtf8());
    }
}

QJsonValue toJson(const QVariant &v)
{
    // An invalid QVariant becomes an undefined JSON value, kept apart from the marker's JSON null.
    if (!v.isValid())
        return QJsonValue(QJsonValue::Undefined);
    switch (v.metaType().id()) {
    case QMetaType::Nullptr:
        return QJsonValue(QJsonValue::Null);
    case QMetaType::Bool:
        return QJsonValue(v.toBool());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UInt:
        // UInt fits a long long; ULongLong is not listed, so it leaves through the default branch
        // as a JSON string.
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(v.toDouble());
    case QMetaType::QString:
        return QJsonValue(v.toString());
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(v.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &item : v.toList())
            array.append(toJson(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        return QJsonValue(v.toString());
    }
}

QByteArray recordToJson(const QVariantMap &record)
{
    // A record is a QVariantMap, so toJson yields an object here.
    return QJsonDocument(toJson(record).toObject()).toJson(QJsonDocument::Compact);
}

QVariant fromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return null();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // Whole numbers stay 64-bit integers (ids above 2^53 included).
        const QVariant number = value.toVariant();
        return number.metaType().id() == QMetaType::LongLong ? number : QVariant(value.toDouble());
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const auto &item : value.toArray())
            list.append(fromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        // A QVariantMap orders its keys, so the map's order follows the keys, not the order of the
        // JSON text.
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    default:
        // Undefined JSON values come back as an invalid QVariant, the same as a missing key.
        return QVariant();
    }
}

} // namespace RecordValue
