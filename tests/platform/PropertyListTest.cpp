/*
 * Checks the property-list reader and writer from both sides: values round-trip with their types
 * and order, files are exchanged with Python's plistlib in both directions, a missing file is told
 * apart from an unparsable one, a value that cannot be written leaves the old file, and a writer
 * killed at random never leaves a partial file. readFile returns a result carrying a status and a
 * value, and the tests check the status before they look at the value. Each test works in its own
 * QTemporaryDir, so no file outlives it.
 */
#include "PropertyList.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Shared by the round-trip test and both cross-implementation tests, so its contents must match
// the stored plistlib data file and the expected JSON text in
// OurFileIsReadByAnotherImplementation; changing one means changing all three.
QVariantList sampleAccounts()
{
    // Covers an integer, a negative integer, a boolean, a real and an array nested in a
    // dictionary; the integers are built as qint64.
    QVariantMap nested{{QStringLiteral("n"), qint64(42)}, {QStringLiteral("flag"), true},
        {QStringLiteral("neg"), qint64(-7)}, {QStringLiteral("r"), 1.5},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), QStringLiteral("b")}}};
    // The second id mixes non-ASCII letters with the XML specials &, < and >, so escaping is
    // exercised on write and on read.
    return {QVariantMap{{QStringLiteral("id"), QStringLiteral("alice")},
                {QStringLiteral("password"), QStringLiteral("wonderland")}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("bob éè & <co>")}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("carol")}, {QStringLiteral("nested"), nested}}};
}

} // namespace

TEST(PropertyList, RoundTripKeepsTypesAndOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.plist"));
    // A date and raw bytes, including a zero byte and 0xff, are added only here, because the JSON
    // printed in the Python test has no form for them.
    QVariantList list = sampleAccounts();
    list.append(QVariantMap{{QStringLiteral("when"), QDateTime(QDate(2009, 4, 8), QTime(19, 22, 10), Qt::UTC)},
        {QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3)}});
    ASSERT_TRUE(PropertyList::writeFile(path, list));
    const auto back = PropertyList::readFile(path);
    ASSERT_EQ(back.status, PropertyList::Status::Ok);
    const QVariantList read = back.value.toList();
    ASSERT_EQ(read.size(), list.size());
    EXPECT_EQ(read.at(0).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("alice"));
    EXPECT_EQ(read.at(1).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("bob éè & <co>"));
    const QVariantMap nested = read.at(2).toMap().value(QStringLiteral("nested")).toMap();
    EXPECT_EQ(nested.value(QStringLiteral("n")).toLongLong(), 42);
    EXPECT_EQ(nested.value(QStringLiteral("neg")).toLongLong(), -7);
    // Checked by type id rather than by value, because toBool would also turn an integer into
    // true.
    EXPECT_EQ(nested.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_DOUBLE_EQ(nested.value(QStringLiteral("r")).toDouble(), 1.5);
    const QVariantMap extra = read.at(3).toMap();
    // The time is built in UTC, so the epoch seconds must match exactly and any local-time shift
    // on write or read would show here.
    EXPECT_EQ(extra.value(QStringLiteral("when")).toDateTime().toSecsSinceEpoch(), 1239218530);
    EXPECT_EQ(extra.value(QStringLiteral("bytes")).toByteArray(), QByteArray("\x00\x01\xff", 3));
}

TEST(PropertyList, EmptyArrayIsWrittenAsAnEmptyRoot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.plist"));
    // An empty list must come back as a list, not as an invalid or differently typed value.
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantList{}));
    const auto back = PropertyList::readFile(path);
    ASSERT_EQ(back.status, PropertyList::Status::Ok);
    EXPECT_EQ(back.value.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(back.value.toList().isEmpty());
}

TEST(PropertyList, ReadsAFileWrittenByAnotherImplementation)
{
    const auto read
        = PropertyList::readFile(TestEnvironment::dataPath(QStringLiteral("platform/accounts_plistlib.plist")));
    ASSERT_EQ(read.status, PropertyList::Status::Ok);
    EXPECT_EQ(read.value.toList(), sampleAccounts());
}

TEST(PropertyList, OurFileIsReadByAnotherImplementation)
{
    // Without python3 the test is skipped rather than failed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.plist"));
    ASSERT_TRUE(PropertyList::writeFile(path, sampleAccounts()));
    QProcess process;
    // The script loads the plist and prints it as JSON with sorted keys and non-ASCII text kept as
    // it is. That is why keys appear alphabetically in the expected text, while array order is
    // still the order in which ours was written.
    process.start(python,
        {QStringLiteral("-c"),
            QStringLiteral("import "
                           "json,plistlib,sys;print(json.dumps(plistlib.load(open(sys.argv[1],'rb')),sort_keys=True,"
                           "ensure_ascii=False))"),
            path});
    // Waits at most 20 seconds; on a non-zero exit, the assertion message carries the script's
    // stderr.
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    EXPECT_EQ(out,
        QStringLiteral(
            R"([{"id": "alice", "password": "wonderland"}, {"id": "bob éè & <co>"}, {"id": "carol", "nested": {"flag": true, "list": ["a", "b"], "n": 42, "neg": -7, "r": 1.5}}])"));
}

TEST(PropertyList, TellsMissingFromUnparsable)
{
    QTemporaryDir dir;
    // A path that does not exist must report Missing and not Invalid.
    EXPECT_EQ(PropertyList::readFile(dir.filePath(QStringLiteral("none.plist"))).status, PropertyList::Status::Missing);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", "this is not a property list"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>id</key><str"},
        {"empty", ""},
        {"binary noise", QByteArray("\x00\xff\x10\x80", 4)},
    };
    // Each case is written byte for byte, including the empty file and zero bytes, and must read
    // as Invalid: the file exists, so Missing would be wrong.
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(PropertyList::readFile(path).status, PropertyList::Status::Invalid) << c.name;
    }
}

TEST(PropertyList, UnserialisableValueLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.plist"));
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantList{QStringLiteral("old")}));
    // A QPoint has no property-list form, so writeFile returns false, and the earlier content must
    // still read back unchanged.
    EXPECT_FALSE(PropertyList::writeFile(path, QVariantList{QVariant::fromValue(QPoint(1, 2))}));
    EXPECT_EQ(PropertyList::readFile(path).value.toList(), QVariantList{QStringLiteral("old")});
}

// A writer killed at any moment leaves the previous file or the new one,
// never a torn one.
TEST(PropertyList, KilledWriterNeverLeavesATornFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("accountsOAuth.plist"));
    QVariantList small{QVariantMap{{QStringLiteral("id"), QStringLiteral("first")}}};
    QVariantList large;
    // 3000 entries make the large write slow enough that the kill can land in the middle of it.
    for (int i = 0; i < 3000; ++i)
        large.append(QVariantMap{{QStringLiteral("id"), QStringLiteral("user%1").arg(i)}});
    // Seeded first, so even a kill before the child's first write leaves a valid file to read.
    ASSERT_TRUE(PropertyList::writeFile(path, small));

    // Round r waits 3000 + 7000·r microseconds before the kill: 3, 10, 17, 24, 31 and 38 ms, so
    // the kills fall at different points of the write cycle.
    for (int round = 0; round < 6; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child alternates the two writes forever and never returns; only SIGKILL ends it, so
        // it never reaches gtest's own code.
        if (child == 0) {
            for (;;) {
                PropertyList::writeFile(path, large);
                PropertyList::writeFile(path, small);
            }
        }
        usleep(useconds_t(3000 + round * 7000));
        kill(child, SIGKILL);
        int status = 0;
        // The child is reaped before reading, so the read sees exactly the state the kill left on
        // disk.
        waitpid(child, &status, 0);
        const auto read = PropertyList::readFile(path);
        ASSERT_EQ(read.status, PropertyList::Status::Ok) << "round " << round;
        const QVariantList list = read.value.toList();
        // Only the two complete lists are acceptable; any other size means a torn write.
        EXPECT_TRUE(list == small || list == large) << "round " << round << " size " << list.size();
    }
}
