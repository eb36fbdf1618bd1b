// A process killed while it replaces one of the application's files leaves
// the written copy beside the file; the next start removes such copies, and
// nothing else.

#include "AppPaths.h"
#include "AtomicFile.h"
#include "CredentialStore.h"
#include "PropertyList.h"
#include "QuillpostAppDelegate.h"
#include "SettingsStore.h"
#include "ShellTesting.h"
#include "TimelineCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The copies beside path that a write of path left.
QStringList copiesBeside(const QString &path)
{
    const QFileInfo file(path);
    QStringList copies;
    for (const QString &name : file.absoluteDir().entryList(QDir::Files | QDir::Hidden)) {
        if (AtomicFile::isTemporaryOf(name, file.fileName()))
            copies.append(file.absoluteDir().filePath(name));
    }
    return copies;
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readRaw(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class LeftOverCopiesTest : public ::testing::Test
{
protected:
    ShellTestHome home;

    // Runs the writer; it ends killed at the rename of its second write.
    void killAtRename(const char *kind)
    {
        QProcess writer;
        writer.start(QStringLiteral(QUILLPOST_WRITE_THEN_DIE), {QString::fromLatin1(kind)});
        ASSERT_TRUE(writer.waitForFinished(60000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();
    }
};

TEST_F(LeftOverCopiesTest, AKillAtTheRenameLeavesTheOldFileAndTheNextStartRemovesTheCopy)
{
    const struct
    {
        const char *kind;
        QString path;
        // The value the file holds, read the way the application reads it.
        std::function<QString()> read;
    } cases[] = {
        {"accounts", AppPaths::documentPath(QStringLiteral("accountsOAuth.plist")),
            [] {
                const auto list = PropertyList::readFile(AppPaths::documentPath(QStringLiteral("accountsOAuth.plist")));
                return list.value.toList().value(0).toMap().value(QStringLiteral("id")).toString();
            }},
        {"settings", AppPaths::configDirectory() + QStringLiteral("/settings.ini"),
            [] {
                SettingsStore::resetStandard();
                return SettingsStore::standard().stringForKey(QStringLiteral("id"));
            }},
        {"credentials", CredentialStore::encryptedFilePath(),
            [] {
                CredentialStore::resetShared();
                return CredentialStore::shared().tokenData(QStringLiteral("alice"));
            }},
        {"home", AppPaths::documentPath(QStringLiteral("home.db")),
            [] {
                const auto list = TimelineCache(AppPaths::documentPath(QStringLiteral("home.db"))).load();
                return list ? list->value(0).toMap().value(QStringLiteral("text")).toString() : QString();
            }},
    };
    // Files that only look alike, and one of another program: none is ours to remove.
    const QString data = AppPaths::documentsDirectory();
    const QStringList strangers{data + QStringLiteral("/home.db.bak"), data + QStringLiteral("/home.db.ABCDEFG"),
        data + QStringLiteral("/home.dbABCDEF"), data + QStringLiteral("/notes.txt.ABCDEF"),
        data + QStringLiteral("/home.db.ABC-EF")};
    for (const QString &path : strangers)
        writeRaw(path, "not a copy of ours");

    QuillpostAppDelegate delegate;
    QStringList left;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        killAtRename(c.kind);
        const QStringList copies = copiesBeside(c.path);
        ASSERT_EQ(copies.size(), 1) << "the kill left no copy";
        // The file itself is whole: the old value, never the new one.
        EXPECT_EQ(c.read(), QStringLiteral("old"));
        EXPECT_TRUE(delegate.filesWrittenWhole().contains(c.path));
        left += copies;
    }

    // The next start: only the left-over copies go.
    QStringList removed = delegate.removeLeftOverCopies();
    removed.sort();
    left.sort();
    EXPECT_EQ(removed, left);
    for (const auto &c : cases) {
        EXPECT_TRUE(copiesBeside(c.path).isEmpty()) << c.kind;
        EXPECT_EQ(c.read(), QStringLiteral("old")) << c.kind;
    }
    for (const QString &path : strangers)
        EXPECT_EQ(readRaw(path), QByteArray("not a copy of ours")) << path.toStdString();
}

TEST(AtomicFileNames, OnlyTheFileNameADotAndSixLettersOrDigitsMarkACopy)
{
    const struct
    {
        const char *name;
        bool isCopy;
    } cases[] = {
        {"home.db.vLUBuD", true},
        {"home.db.X1b2C3", true},
        {"home.db", false},
        {"home.db.", false},
        {"home.db.ABCDE", false},
        {"home.db.ABCDEFG", false},
        {"home.db.ABC-EF", false},
        // Six letters or digits, whatever they spell: a name of this shape in
        // our own folder is taken for a copy.
        {"home.db.backup", true},
        {"home.dbABCDEF", false},
        {"xhome.db.ABCDEF", false},
        {"mentions.db.ABCDEF", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AtomicFile::isTemporaryOf(QString::fromLatin1(c.name), QStringLiteral("home.db")), c.isCopy)
            << c.name;
}
