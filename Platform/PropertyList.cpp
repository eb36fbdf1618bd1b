/*
 * Converts between libplist node trees and QVariant values. fromXml parses with plist_from_xml and
 * walks the tree through toVariant, and toXml builds a tree with toNode and prints it with
 * plist_to_xml. Each tree is held in a PlistPtr so it is freed on every return path, and the
 * strings and buffers that libplist hands out are released with std::free.
 */
#include "PropertyList.h"

#include "AtomicFile.h"

#include <QDateTime>
#include <QFile>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace {

// Property-list dates count from 2001-01-01 00:00 UTC.
constexpr qint64 kReferenceDateOffset = 978307200;

// Deleter that lets a std::unique_ptr<void> own a libplist node tree.
struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Takes ownership of a malloc'd string, reads null as an empty string, and frees it.
QString takeString(char *text)
{
    QString result = QString::fromUtf8(text ? text : "");
    std::free(text);
    return result;
}

// Types it does not handle become an invalid QVariant. Inside a container such a value is stored
// as an invalid entry rather than failing the whole read.
QVariant toVariant(plist_t node, int depth = 0)
{
    // Deeply nested input is not a list anyone wrote; stop rather than recurse away.
    if (!node || depth > 512)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char *value = nullptr;
        plist_get_string_val(node, &value);
        return takeString(value);
    }
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        const QByteArray bytes(value, qsizetype(length));
        std::free(value);
        return bytes;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // The reference offset moves the seconds to the Unix epoch. For example, sec = 1 and usec
        // = 250000 give (1 + 978307200) * 1000 + 250 ms.
        return QDateTime::fromMSecsSinceEpoch((qint64(sec) + kReferenceDateOffset) * 1000 + usec / 1000, Qt::UTC);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(qsizetype(size));
        for (uint32_t i = 0; i < size; ++i)
            list.append(toVariant(plist_array_get_item(node, i), depth + 1));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            // The loop ends when no value comes back; the key from that last call is still freed,
            // and so is the iterator afterwards.
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            const QString name = takeString(key);
            map.insert(name, toVariant(value, depth + 1));
        }
        std::free(it);
        return map;
    }
    default:
        return {};
    }
}

// Returns null for any type a property list cannot carry. A container with such a child frees its
// partial tree and returns null too, so toXml yields empty bytes.
plist_t toNode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // For example, 1500 ms past the reference date becomes sec = 1 and usec = 500000.
        const qint64 ms = value.toDateTime().toMSecsSinceEpoch() - kReferenceDateOffset * 1000;
        return plist_new_date(int32_t(ms / 1000), int32_t((ms % 1000) * 1000));
    }
    case QMetaType::QVariantList:
    // A QStringList is walked through toList(), so each string becomes a string node.
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList()) {
            plist_t child = toNode(item);
            if (!child) {
                plist_free(array);
                return nullptr;
            }
            // The appended child is owned by the array from here on, so freeing the array also
            // frees it.
            plist_array_append_item(array, child);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            plist_t child = toNode(it.value());
            if (!child) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

} // namespace

namespace PropertyList {

// ok is cleared first so every early return reports failure. Empty input, or input longer than the
// 32-bit length libplist takes, is refused before parsing.
QVariant fromXml(const QByteArray &xml, bool *ok)
{
    if (ok)
        *ok = false;
    if (xml.isEmpty() || xml.size() > std::numeric_limits<int32_t>::max())
        return {};
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    PlistPtr guard(root);
    if (!root)
        return {};
    QVariant value = toVariant(root);
    if (ok)
        *ok = value.isValid();
    return value;
}

// A missing file keeps the default Missing status, a file that fails to open is Unreadable, and
// content that does not parse is Invalid.
ReadResult readFile(const QString &path)
{
    ReadResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = Status::Unreadable;
        return result;
    }
    bool ok = false;
    result.value = fromXml(file.readAll(), &ok);
    result.status = ok ? Status::Ok : Status::Invalid;
    return result;
}

QByteArray toXml(const QVariant &value)
{
    PlistPtr root(toNode(value));
    if (!root)
        return {};
    char *xml = nullptr;
    uint32_t length = 0;
    // The printed buffer comes from libplist and is released with plist_to_xml_free after it is
    // copied.
    plist_to_xml(root.get(), &xml, &length);
    QByteArray bytes(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return bytes;
}

bool writeFile(const QString &path, const QVariant &value)
{
    const QByteArray xml = toXml(value);
    // An empty serialisation means toNode refused the value, so the file is never opened for
    // writing.
    if (xml.isEmpty())
        return false;
    return AtomicFile::write(path, xml);
}

} // namespace PropertyList
