/*
 * Stores timeline records in a file of its own format: a header of magic (4 bytes), version (2)
 * and record count (4), then each record as tagged values, then the magic again as an end mark. A
 * Reader decodes records in batches straight from the mapped file, or from its bytes when mapping
 * fails, with every read checked against the end. Background saves keep only the newest list per
 * path and write them one by one on a single worker; open() first waits for all of them, so a read
 * never sees a file that is still queued.
 */
#include "TimelineCache.h"

#include "AtomicFile.h"
#include "LoggingCategories.h"

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <utility>

namespace {

// One tag byte per value, then its payload. Our own tags rather than
// QVariant's stream form: the null marker (std::nullptr_t) and the width of
// integers must come back exactly.
enum Tag : quint8 {
    // These numbers are stored in the files; changing one makes existing cache files decode
    // wrongly or fail.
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

// Recursive: a map is its count then key text and value per entry, and a list is its count then
// each value.
void writeValue(QDataStream &out, const QVariant &value)
{
    // A missing value (for example a key's absent value) keeps its own tag, distinct from the null
    // marker.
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
    // Every signed width is written as 64 bits and reads back as qint64, so an int returns as a
    // long long.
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
    // A float is widened and reads back as a double.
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
    // Any other type, such as a date, is stored as QVariant's text conversion and reads back as a
    // QString, empty where no conversion exists.
    default:
        out << quint8(TagString) << value.toString();
        break;
    }
}

// Reads the stream's form (big-endian numbers, texts as a byte length and
// UTF-16 code units, 0xFFFFFFFF for a null text) from bytes in memory,
// without a QIODevice between, and every read checked against the end.
class ByteReader
{
public:
    ByteReader() = default;
    ByteReader(const uchar *begin, const uchar *end)
        : m_p(begin)
        , m_end(end)
    {
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p == m_end; }
    qsizetype left() const { return m_end - m_p; }
    void fail() { m_ok = false; }

    // Failure is sticky: after one short read every later read yields 0 or nullptr, so callers may
    // read several fields and test ok() once.
    bool need(qsizetype n)
    {
        if (!m_ok || n < 0 || left() < n)
            m_ok = false;
        return m_ok;
    }
    quint8 u8() { return need(1) ? *m_p++ : 0; }
    quint16 u16() { return take<quint16>(); }
    quint32 u32() { return take<quint32>(); }
    quint64 u64() { return take<quint64>(); }
    // The pointer points into the underlying buffer and stays valid only while that mapping or
    // byte array lives.
    const uchar *bytes(qsizetype n)
    {
        if (!need(n))
            return nullptr;
        const uchar *at = m_p;
        m_p += n;
        return at;
    }

private:
    template<typename T>
    T take()
    {
        if (!need(qsizetype(sizeof(T))))
            return 0;
        const T value = qFromBigEndian<T>(m_p);
        m_p += sizeof(T);
        return value;
    }

    const uchar *m_p = nullptr;
    const uchar *m_end = nullptr;
    bool m_ok = true;
};

// Texts up to this many bytes are looked up among those read before: keys,
// names, addresses and sources repeat from record to record.
constexpr quint32 kSharedTextBytes = 128;
// The same marker QDataStream writes for a null QString or QByteArray.
constexpr quint32 kNullText = 0xFFFFFFFF;

class Decoder
{
public:
    ByteReader in;

    bool readValue(QVariant &value, int depth);

    // For example, a count of 1000 with 200 bytes left fails before any reserve.
    bool readCount(quint32 &count)
    {
        count = in.u32();
        // Every element takes at least one byte: a count beyond what is left
        // is corruption, and must not size an allocation.
        return in.ok() && qsizetype(count) <= in.left();
    }

    // The length is in bytes, so 10 bytes give 5 UTF-16 units; an odd length cannot be UTF-16 and
    // fails.
    bool readText(QString &text)
    {
        const quint32 length = in.u32();
        if (!in.ok())
            return false;
        if (length == kNullText) {
            text = QString();
            return true;
        }
        if (length % 2 != 0) {
            in.fail();
            return false;
        }
        const uchar *bytes = in.bytes(qsizetype(length));
        if (!bytes)
            return false;
        if (length > kSharedTextBytes) {
            text = utf16(bytes, length);
            return true;
        }
        // The lookup key borrows the buffer bytes; the stored key is a deep copy, and each hit
        // hands out an implicitly shared copy of one QString.
        const QByteArray key = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(length));
        auto found = m_shared.constFind(key);
        if (found == m_shared.constEnd())
            found = m_shared.insert(QByteArray(key.constData(), key.size()), utf16(bytes, length));
        text = *found;
        return true;
    }

    bool readList(QVariantList &list, int depth)
    {
        quint32 count = 0;
        if (!readCount(count))
            return false;
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            QVariant item;
            if (!readValue(item, depth + 1))
                return false;
            list.append(std::move(item));
        }
        return true;
    }

private:
    static QString utf16(const uchar *bytes, quint32 length)
    {
        QString text(qsizetype(length / 2), Qt::Uninitialized);
        qFromBigEndian<quint16>(bytes, qsizetype(length / 2), text.data());
        return text;
    }

    QHash<QByteArray, QString> m_shared;
};

// A top-level record is read at depth 1 and each nested map or list adds one; past kMaxDepth the
// read fails.
bool Decoder::readValue(QVariant &value, int depth)
{
    if (depth > kMaxDepth)
        return false;
    const quint8 tag = in.u8();
    if (!in.ok())
        return false;
    switch (tag) {
    case TagInvalid:
        value = QVariant();
        break;
    case TagNull:
        value = QVariant::fromValue(nullptr);
        break;
    case TagBool:
        // Any nonzero byte is true.
        value = in.u8() != 0;
        break;
    case TagInt64:
        value = QVariant::fromValue(qint64(in.u64()));
        break;
    case TagUInt64:
        value = QVariant::fromValue(quint64(in.u64()));
        break;
    case TagDouble: {
        // QDataStream writes a double as its 64-bit big-endian IEEE bits; memcpy turns them back
        // without an aliasing cast.
        const quint64 bits = in.u64();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        value = v;
        break;
    }
    case TagString: {
        QString text;
        if (!readText(text))
            return false;
        value = std::move(text);
        break;
    }
    case TagStringList: {
        quint32 count = 0;
        if (!readCount(count))
            return false;
        QStringList texts;
        texts.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            QString text;
            if (!readText(text))
                return false;
            texts.append(std::move(text));
        }
        value = std::move(texts);
        break;
    }
    case TagBytes: {
        // Bytes are not run through readCount; bytes() still fails any length past the end.
        const quint32 length = in.u32();
        if (length == kNullText) {
            value = QByteArray();
            break;
        }
        const uchar *bytes = in.bytes(qsizetype(length));
        if (!bytes)
            return false;
        value = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
        break;
    }
    case TagMap: {
        quint32 count = 0;
        if (!readCount(count))
            return false;
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant item;
            if (!readText(key) || !readValue(item, depth + 1))
                return false;
            // On a duplicate key the later value wins.
            map.insert(key, std::move(item));
        }
        value = std::move(map);
        break;
    }
    case TagList: {
        QVariantList list;
        if (!readList(list, depth))
            return false;
        value = std::move(list);
        break;
    }
    default:
        return false;
    }
    // Catches failures in scalar reads such as u8 and u64, which set no error until checked here.
    return in.ok();
}

// Background writes: the newest list of each file waiting, written one after
// another on a worker of their own.
struct BackgroundWrites
{
    QMutex lock;
    QWaitCondition idle;
    // Keyed by path, so a newer save of a file replaces a list still waiting, and only the latest
    // is written.
    QHash<QString, QVariantList> waiting;
    // True from the start of a drain until it finds the queue empty; flushAll waits on it.
    bool writing = false;
    QThreadPool worker;

    // The worker goes first at the end of the process, and waits for the
    // lists still waiting to be written.
    BackgroundWrites() { worker.setMaxThreadCount(1); }

    // Takes one entry under the lock and writes it outside, so saveInBackground never waits on the
    // disk; clearing writing under the same lock means an entry inserted meanwhile is never left
    // without a drain.
    void drain()
    {
        for (;;) {
            QString path;
            QVariantList records;
            {
                QMutexLocker locker(&lock);
                if (waiting.isEmpty()) {
                    writing = false;
                    idle.wakeAll();
                    return;
                }
                auto next = waiting.begin();
                path = next.key();
                records = std::move(next.value());
                waiting.erase(next);
            }
            // A failed write is only logged; that list is dropped.
            if (!TimelineCache(path).save(records))
                qCWarning(lcTimelines) << "Could not write" << path;
        }
    }
};

BackgroundWrites &backgroundWrites()
{
    static BackgroundWrites writes;
    return writes;
}

// Pins QDataStream's encoding and byte order to what ByteReader and Decoder parse.
void setUp(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::BigEndian);
}

} // namespace

// The file stays open for as long as its mapping is read; failed makes every later read return
// nothing.
struct TimelineCache::Reader::Data
{
    QFile file;
    QByteArray bytes; // when the file could not be mapped, or decode()
    Decoder decoder;
    quint32 remaining = 0;
    bool failed = false;
};

TimelineCache::Reader::Reader(std::unique_ptr<Data> data)
    : d(std::move(data))
{
}

TimelineCache::Reader::~Reader() = default;

qsizetype TimelineCache::Reader::remaining() const
{
    return d->failed ? 0 : qsizetype(d->remaining);
}

// The count is clamped to what remains: with 50 left, read(20) gives 20 and leaves 30, then
// read(100) gives those 30 and checks the end mark. Any corrupt record gives nullopt with no
// partial batch, now and on every later call. Once the end mark has been checked a further call
// reads past it and fails.
std::optional<QVariantList> TimelineCache::Reader::read(qsizetype count)
{
    if (d->failed)
        return std::nullopt;
    QVariantList records;
    const qsizetype taken = std::clamp<qsizetype>(count, 0, d->remaining);
    records.reserve(taken);
    for (qsizetype i = 0; i < taken; ++i) {
        QVariant record;
        if (!d->decoder.readValue(record, 1)) {
            d->failed = true;
            return std::nullopt;
        }
        records.append(std::move(record));
    }
    // Lowered only once the whole batch has decoded.
    d->remaining -= quint32(taken);
    if (d->remaining == 0) {
        // The end mark tells a whole file from one cut at a value boundary.
        ByteReader &in = d->decoder.in;
        // Exactly the end magic must remain; trailing bytes count as corruption too.
        if (in.u32() != kMagic || !in.ok() || !in.atEnd()) {
            d->failed = true;
            return std::nullopt;
        }
    }
    return records;
}

std::optional<QVariantList> TimelineCache::Reader::readRest()
{
    return read(remaining());
}

namespace {

// A reader over the bytes, past the header; none when the header is not ours
// or the end mark is missing.
std::unique_ptr<TimelineCache::Reader::Data> readerData(
    std::unique_ptr<TimelineCache::Reader::Data> data, const uchar *begin, qsizetype size)
{
    // Header (magic, version, count) and end mark.
    if (!begin || size < 4 + 2 + 4 + 4 || qFromBigEndian<quint32>(begin + size - 4) != TimelineCache::kMagic)
        return nullptr;
    // The end magic is checked first, so a truncated file is refused before anything is decoded; a
    // version of 0 or above kVersion is refused, and the count is bounded by the bytes left since
    // every record takes at least one.
    ByteReader in(begin, begin + size);
    const quint32 magic = in.u32();
    const quint16 version = in.u16();
    const quint32 count = in.u32();
    if (!in.ok() || magic != TimelineCache::kMagic || version == 0 || version > TimelineCache::kVersion
        || qsizetype(count) > in.left())
        return nullptr;
    // The decoder's reader starts just past the header.
    data->decoder.in = in;
    data->remaining = count;
    return data;
}

} // namespace

TimelineCache::TimelineCache(QString filePath)
    : m_filePath(std::move(filePath))
{
}

// Waits for every background write, not only this file's. Returns nullptr for a file that cannot
// be opened, an empty file, or a bad header or end mark.
std::unique_ptr<TimelineCache::Reader> TimelineCache::open() const
{
    flushAll();
    auto data = std::make_unique<Reader::Data>();
    data->file.setFileName(m_filePath);
    if (!data->file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 size = data->file.size();
    // Mapped, the pages of the records not read yet cost no memory.
    const uchar *begin = size > 0 ? data->file.map(0, size) : nullptr;
    // When mapping fails the whole file is read into Data, which keeps those bytes alive for the
    // reader.
    if (!begin && size > 0) {
        data->bytes = data->file.readAll();
        begin = reinterpret_cast<const uchar *>(data->bytes.constData());
    }
    data = readerData(std::move(data), begin, begin ? size : 0);
    return data ? std::unique_ptr<Reader>(new Reader(std::move(data))) : nullptr;
}

// Yields nullopt for a missing or unreadable file or any corrupt record, never a partial list.
std::optional<QVariantList> TimelineCache::load() const
{
    const std::unique_ptr<Reader> reader = open();
    if (!reader)
        return std::nullopt;
    return reader->readRest();
}

// Writes at once on the calling thread and returns AtomicFile::write's result; it does not wait
// for queued background writes.
bool TimelineCache::save(const QVariantList &records) const
{
    return AtomicFile::write(m_filePath, encode(records));
}

// A drain is started only when none is running; one already running picks up the new entry before
// it stops.
void TimelineCache::saveInBackground(const QVariantList &records) const
{
    BackgroundWrites &writes = backgroundWrites();
    QMutexLocker locker(&writes.lock);
    writes.waiting.insert(m_filePath, records);
    if (!writes.writing) {
        writes.writing = true;
        writes.worker.start([&writes] { writes.drain(); });
    }
}

// Returns at once when no drain is running.
void TimelineCache::flushAll()
{
    BackgroundWrites &writes = backgroundWrites();
    QMutexLocker locker(&writes.lock);
    while (writes.writing)
        writes.idle.wait(&writes.lock);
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

// The bytes are held in Data, so the reader's pointers stay valid while it decodes; unlike open(),
// no background write is awaited.
std::optional<QVariantList> TimelineCache::decode(const QByteArray &bytes)
{
    auto data = std::make_unique<Reader::Data>();
    data->bytes = bytes;
    const auto *begin = reinterpret_cast<const uchar *>(data->bytes.constData());
    data = readerData(std::move(data), begin, data->bytes.size());
    if (!data)
        return std::nullopt;
    Reader reader(std::move(data));
    return reader.readRest();
}
