#include "TimelineCache.h"

#include "AtomicFile.h"

#include <QDataStream>
#include <QFile>
#include <QStringList>

#include <utility>

namespace {

// One tag byte per value, then its payload. Our own tags rather than
// QVariant's stream form: the null marker (std::nullptr_t) and the width of
// integers must come back exactly.
enum Tag : quint8 {
    TagInvalid = 0,
    TagNull = 1,
    TagBool = 2,
    TagInt64 = 3,
    TagUInt64 = 4,
    TagDouble = 5,
    TagString = 6,
    TagStringList = 7,
    TagMap = 8,
    TagList = 9,
    TagBytes = 10,
};

// Deeper nesting than any record has; a corrupt file cannot recurse
// without bound.
constexpr int kMaxDepth = 32;

void writeValue(QDataStream &out, const QVariant &value)
{
    if (!value.isValid()) {
        out << quint8(TagInvalid);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        out << quint8(TagNull);
        break;
    case QMetaType::Bool:
        out << quint8(TagBool) << value.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        out << quint8(TagInt64) << qint64(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        out << quint8(TagUInt64) << quint64(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        out << quint8(TagDouble) << value.toDouble();
        break;
    case QMetaType::QStringList:
        out << quint8(TagStringList) << value.toStringList();
        break;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out << quint8(TagMap) << quint32(map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out << it.key();
            writeValue(out, it.value());
        }
        break;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out << quint8(TagList) << quint32(list.size());
        for (const QVariant &item : list)
            writeValue(out, item);
        break;
    }
    case QMetaType::QByteArray:
        out << quint8(TagBytes) << value.toByteArray();
        break;
    default:
        out << quint8(TagString) << value.toString();
        break;
    }
}

bool readValue(QDataStream &in, QVariant &value, int depth);

bool readCount(QDataStream &in, quint32 &count)
{
    in >> count;
    // Every element takes at least one byte: a count beyond what is left is
    // corruption, and must not size an allocation.
    return in.status() == QDataStream::Ok && (in.device() == nullptr || count <= in.device()->bytesAvailable());
}

bool readList(QDataStream &in, QVariantList &list, int depth)
{
    quint32 count = 0;
    if (!readCount(in, count))
        return false;
    list.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QVariant item;
        if (!readValue(in, item, depth + 1))
            return false;
        list.append(item);
    }
    return true;
}

bool readValue(QDataStream &in, QVariant &value, int depth)
{
    if (depth > kMaxDepth)
        return false;
    quint8 tag = 0;
    in >> tag;
    if (in.status() != QDataStream::Ok)
        return false;
    switch (tag) {
    case TagInvalid:
        value = QVariant();
        break;
    case TagNull:
        value = QVariant::fromValue(nullptr);
        break;
    case TagBool: {
        bool b = false;
        in >> b;
        value = b;
        break;
    }
    case TagInt64: {
        qint64 v = 0;
        in >> v;
        value = QVariant::fromValue(v);
        break;
    }
    case TagUInt64: {
        quint64 v = 0;
        in >> v;
        value = QVariant::fromValue(v);
        break;
    }
    case TagDouble: {
        double v = 0;
        in >> v;
        value = v;
        break;
    }
    case TagString: {
        QString s;
        in >> s;
        value = s;
        break;
    }
    case TagStringList: {
        QStringList s;
        in >> s;
        value = s;
        break;
    }
    case TagBytes: {
        QByteArray b;
        in >> b;
        value = b;
        break;
    }
    case TagMap: {
        quint32 count = 0;
        if (!readCount(in, count))
            return false;
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            in >> key;
            QVariant item;
            if (in.status() != QDataStream::Ok || !readValue(in, item, depth + 1))
                return false;
            map.insert(key, item);
        }
        value = map;
        break;
    }
    case TagList: {
        QVariantList list;
        if (!readList(in, list, depth))
            return false;
        value = list;
        break;
    }
    default:
        return false;
    }
    return in.status() == QDataStream::Ok;
}

void setUp(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::BigEndian);
}

} // namespace

TimelineCache::TimelineCache(QString filePath)
    : m_filePath(std::move(filePath))
{
}

std::optional<QVariantList> TimelineCache::load() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.readAll());
}

bool TimelineCache::save(const QVariantList &records) const
{
    return AtomicFile::write(m_filePath, encode(records));
}

QByteArray TimelineCache::encode(const QVariantList &records)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    setUp(out);
    out << kMagic << kVersion << quint32(records.size());
    for (const QVariant &record : records)
        writeValue(out, record);
    // The end mark tells a whole file from one cut at a value boundary.
    out << kMagic;
    return bytes;
}

std::optional<QVariantList> TimelineCache::decode(const QByteArray &bytes)
{
    QDataStream in(bytes);
    setUp(in);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version == 0 || version > kVersion)
        return std::nullopt;
    QVariantList records;
    if (!readList(in, records, 0))
        return std::nullopt;
    quint32 end = 0;
    in >> end;
    if (in.status() != QDataStream::Ok || end != kMagic || !in.atEnd())
        return std::nullopt;
    return records;
}
