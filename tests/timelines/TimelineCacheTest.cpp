/*
 * Tests TimelineCache, which stores a list of status records in one file per path. A save and a
 * later load, each through a fresh TimelineCache, must give back equal records with the same value
 * types. Any malformed, cut, extended or overly nested bytes decode to an empty optional, just
 * like a missing file. open() hands back a reader that delivers records in parts. saveInBackground
 * queues writes per path, and flushAll waits for them to finish.
 */
#include "TimelineCache.h"
#include "TimelineTesting.h"

#include "AppPaths.h"
#include "RecordValue.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A status as the reply parser hands it over, with every value type a
// record can hold.
QVariantMap sampleStatus()
{
    QVariantMap user{{QStringLiteral("id"), qint64(42)}, {QStringLiteral("screen_name"), QStringLiteral("bob")},
        {QStringLiteral("following"), true}, {QStringLiteral("url"), RecordValue::null()}};
    // If the id went through a double on the way, the exact comparison of the id with
    // 9007199254740993 would fail.
    return QVariantMap{{QStringLiteral("id"), qint64(9007199254740993)}, // beyond a double's precision
        {QStringLiteral("text"), QStringLiteral("Hi ünïcode ✓")}, {QStringLiteral("created_at"), qint64(1267401600)},
        {QStringLiteral("favorited"), false}, {QStringLiteral("in_reply_to_status_id"), RecordValue::null()},
        {QStringLiteral("coordinates"), QStringList{QStringLiteral("1.5"), QStringLiteral("-2")}},
        {QStringLiteral("source_api_request_type"), 1}, {QStringLiteral("user"), user},
        {QStringLiteral("tags"), QVariantList{QStringLiteral("a"), qint64(-1), QVariantList{}}}};
}

} // namespace

class TimelineCacheTest : public ::testing::Test
{
protected:
    TimelineTestHome home;
    // Each test uses one cache file, "home.db", under the test home's documents folder.
    QString path = AppPaths::documentPath(QStringLiteral("home.db"));
};

TEST_F(TimelineCacheTest, KeepsEveryKeyAndValueType)
{
    // The second record holds only an id, so a map with a single key also round-trips.
    const QVariantList records{sampleStatus(), QVariantMap{{QStringLiteral("id"), qint64(1)}}};
    ASSERT_TRUE(TimelineCache(path).save(records));
    const auto loaded = TimelineCache(path).load();
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 2);
    const QVariantMap status = loaded->first().toMap();
    EXPECT_EQ(status, sampleStatus());
    // Besides overall equality, the stored types themselves are checked: qint64, bool and
    // QStringList must come back as the same types.
    EXPECT_EQ(status.value(QStringLiteral("id")).metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(status.value(QStringLiteral("id")).toLongLong(), 9007199254740993LL);
    EXPECT_EQ(status.value(QStringLiteral("favorited")).metaType(), QMetaType::fromType<bool>());
    EXPECT_TRUE(RecordValue::isNull(status.value(QStringLiteral("in_reply_to_status_id"))));
    EXPECT_TRUE(RecordValue::isNull(status.value(QStringLiteral("user")).toMap().value(QStringLiteral("url"))));
    EXPECT_EQ(status.value(QStringLiteral("coordinates")).metaType(), QMetaType::fromType<QStringList>());
}

TEST_F(TimelineCacheTest, SaveReplacesTheFileWhole)
{
    // A save of three records followed by a save of one must leave only the one record, with
    // nothing left over from the longer file.
    ASSERT_TRUE(TimelineCache(path).save(QVariantList{sampleStatus(), sampleStatus(), sampleStatus()}));
    ASSERT_TRUE(TimelineCache(path).save(QVariantList{QVariantMap{{QStringLiteral("id"), qint64(7)}}}));
    const auto loaded = TimelineCache(path).load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, (QVariantList{QVariantMap{{QStringLiteral("id"), qint64(7)}}}));
    // An empty list is a list, not a missing file.
    ASSERT_TRUE(TimelineCache(path).save({}));
    ASSERT_TRUE(TimelineCache(path).load().has_value());
    EXPECT_TRUE(TimelineCache(path).load()->isEmpty());
}

TEST_F(TimelineCacheTest, UnreadableFilesReadAsMissing)
{
    // The whole encoding must decode first, so each case below differs from a valid file by
    // exactly one change.
    const QByteArray whole = TimelineCache::encode(QVariantList{sampleStatus(), sampleStatus()});
    ASSERT_TRUE(TimelineCache::decode(whole).has_value());

    QByteArray newer = whole;
    newer[5] = char(TimelineCache::kVersion + 1); // version, after the 4-byte magic
    QByteArray flipped = whole;
    flipped[10] = char(0x7f); // the first record's tag
    QByteArray hugeCount = whole;
    hugeCount[6] = hugeCount[7] = char(0x7f); // count of records far past the end

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not ours", QByteArray("bplist00 keyed archive")},
        {"newer version", newer},
        {"cut in the header", whole.left(5)},
        {"cut in a record", whole.left(whole.size() / 2)},
        {"cut before the end mark", whole.left(whole.size() - 4)},
        {"trailing bytes", whole + QByteArray("x")},
        {"unknown tag", flipped},
        {"count beyond the data", hugeCount},
    };
    // Each case is checked twice: in memory with decode(), and as a file on disk with load(). Both
    // must report no value.
    for (const auto &c : cases) {
        EXPECT_FALSE(TimelineCache::decode(c.bytes).has_value()) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(TimelineCache(path).load().has_value()) << c.name;
    }
    QFile::remove(path);
    EXPECT_FALSE(TimelineCache(path).load().has_value()) << "missing";
}

TEST_F(TimelineCacheTest, DeepNestingIsRefusedNotRecursedForever)
{
    // Wraps one integer in 100 nested lists. encode() produces bytes for it, but decode() must
    // refuse them and return no value.
    QVariant value = qint64(1);
    for (int i = 0; i < 100; ++i)
        value = QVariantList{value};
    EXPECT_FALSE(TimelineCache::decode(TimelineCache::encode(QVariantList{value})).has_value());
}

TEST_F(TimelineCacheTest, ReadsAPartFirstAndTheRestLater)
{
    QVariantList records;
    // 50 records with ids 100 down to 51, each with the full sample payload.
    for (int i = 0; i < 50; ++i) {
        QVariantMap status = sampleStatus();
        status.insert(QStringLiteral("id"), qint64(100 - i));
        records.append(status);
    }
    ASSERT_TRUE(TimelineCache(path).save(records));

    // remaining() counts the records not yet read: 50 at the start, 38 after read(12), and 0 after
    // readRest(). Together the two parts give back the saved list in order.
    auto reader = TimelineCache(path).open();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->remaining(), 50);
    const auto first = reader->read(12);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, records.mid(0, 12));
    EXPECT_EQ(reader->remaining(), 38);
    const auto rest = reader->readRest();
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(*first + *rest, records);
    EXPECT_EQ(reader->remaining(), 0);

    // The keys, and short texts that repeat, are one text shared by every
    // record, not a copy each.
    const QVariantMap a = rest->first().toMap();
    const QVariantMap b = rest->last().toMap();
    // Equal data pointers show that both records share one string's storage for the first key and
    // for the repeated screen name.
    EXPECT_EQ(a.firstKey().constData(), b.firstKey().constData());
    EXPECT_EQ(a.value(QStringLiteral("user")).toMap().value(QStringLiteral("screen_name")).toString().constData(),
        b.value(QStringLiteral("user")).toMap().value(QStringLiteral("screen_name")).toString().constData());

    // Records missing after the part already read (a file cut short that
    // still ends with the end mark): the part was handed over, the rest
    // reads as nothing.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    file.resize(0);
    // Keeps the first three quarters of the bytes plus the last 4. read(5) succeeds because those
    // records lie in the part that was kept. readRest() then fails, any further read fails, and a
    // whole load() fails too.
    file.write(bytes.left(bytes.size() * 3 / 4) + bytes.right(4));
    file.close();
    auto spoilt = TimelineCache(path).open();
    ASSERT_NE(spoilt, nullptr);
    ASSERT_TRUE(spoilt->read(5).has_value());
    EXPECT_FALSE(spoilt->readRest().has_value());
    EXPECT_FALSE(spoilt->read(1).has_value());
    EXPECT_FALSE(TimelineCache(path).load().has_value());
}

// Lists saved in the background, one after another faster than they are
// written: the newest is what the file holds once the writes are flushed (as
// the application does before it quits), and a read made after a save sees
// that save.
TEST_F(TimelineCacheTest, BackgroundSavesLeaveTheNewestListOnDisk)
{
    // 30 background saves in a row, each list one record longer and led by the newest id. The last
    // list runs from 1029 down to 1000.
    QVariantList records;
    for (int i = 0; i < 30; ++i) {
        QVariantMap status = sampleStatus();
        status.insert(QStringLiteral("id"), qint64(1000 + i));
        records.prepend(status);
        TimelineCache(path).saveInBackground(records);
    }
    // Only after flushAll() is the file read directly, and it must decode to the last list saved.
    TimelineCache::flushAll();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto onDisk = TimelineCache::decode(file.readAll());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(*onDisk, records);

    records.removeLast();
    TimelineCache(path).saveInBackground(records);
    // load() right after saveInBackground(), with no flush, still returns that save's list.
    EXPECT_EQ(*TimelineCache(path).load(), records);
    const QString other = AppPaths::documentPath(QStringLiteral("mentions.db"));
    // Saves to different paths are kept separate: each file ends up with its own newest list, 3
    // records and 2 records.
    TimelineCache(other).saveInBackground(records.mid(0, 3));
    TimelineCache(path).saveInBackground(records.mid(0, 2));
    TimelineCache::flushAll();
    EXPECT_EQ(TimelineCache(other).load()->size(), 3);
    EXPECT_EQ(TimelineCache(path).load()->size(), 2);
}
