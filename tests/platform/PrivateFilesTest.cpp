// What Quillpost keeps is for its owner only: the data, config and cache
// folders are 0700, also where an older version left them open, and every
// file written into them is 0600.

#include "AppPaths.h"
#include "AtomicFile.h"
#include "CredentialStore.h"
#include "PropertyList.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

// An open folder mode: the private mode plus group and other read and search bits, set on the
// folders first so the test checks that they get tightened.
constexpr auto kOpenFolder = AppPaths::kPrivateFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::ExeOther;
// The file counterpart: the private mode plus group and other read, so others can read but not
// write.
constexpr auto kOpenFile = AppPaths::kPrivateFile | QFileDevice::ReadGroup | QFileDevice::ReadOther;

bool ownerOnly(const QString &path)
{
    // Passes only when the path exists and none of the AppPaths::kAnyoneElse bits are set, so a
    // writer that never created its file fails the check.
    return QFile::exists(path) && (QFile::permissions(path) & AppPaths::kAnyoneElse) == 0;
}

class PrivateFiles : public ::testing::Test
{
protected:
    // Each test gets a new home read from QUILLPOST_HOME, and the file credential backend is
    // forced, so secrets land on disk where their modes can be checked. The shared stores are
    // reset after the environment is set.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        home = qEnvironmentVariable("QUILLPOST_HOME");
        ASSERT_FALSE(home.isEmpty());
        qputenv("QUILLPOST_CREDENTIALS", "file");
        SettingsStore::resetStandard();
        CredentialStore::resetShared();
    }
    void TearDown() override
    {
        // The shared stores are reset again, so the next test does not start with ones built here.
        SettingsStore::resetStandard();
        CredentialStore::resetShared();
    }
    QString home;
};

} // namespace

TEST_F(PrivateFiles, TheThreeFoldersAreOwnerOnlyEvenWhenTheyWereOpen)
{
    // The three folders are created with open modes before AppPaths is asked for them, so the
    // checks below cover tightening an existing folder, not only creating one.
    for (const char *folder : {"data", "config", "cache"}) {
        const QString path = home + QLatin1Char('/') + QLatin1String(folder);
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_TRUE(QFile::setPermissions(path, kOpenFolder));
    }
    // Asking AppPaths for each folder is what must leave it owner-only.
    for (const QString &path :
        {AppPaths::documentsDirectory(), AppPaths::configDirectory(), AppPaths::cacheDirectory()}) {
        EXPECT_TRUE(ownerOnly(path)) << path.toStdString();
        // The owner still goes in and out.
        EXPECT_EQ(QFile::permissions(path) & AppPaths::kPrivateFolder, AppPaths::kPrivateFolder) << path.toStdString();
    }
    // Made afresh, too.
    TestEnvironment::resetHome();
    // After a new home, the data folder is asked for again and must also be owner-only.
    EXPECT_TRUE(ownerOnly(AppPaths::documentsDirectory()));
}

TEST_F(PrivateFiles, EveryWriterLeavesAnOwnerOnlyFileAlsoOverAnOpenOne)
{
    // Each writer computes its own path and returns whether the write succeeded.
    const struct
    {
        const char *name;
        QString path;
        std::function<bool()> write;
    } cases[] = {
        {"account list", AppPaths::documentPath(QStringLiteral("accountsOAuth.plist")),
            [] {
                return PropertyList::writeFile(AppPaths::documentPath(QStringLiteral("accountsOAuth.plist")),
                    QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("alice")}}});
            }},
        {"timeline cache", AppPaths::documentPath(QStringLiteral("message.db")),
            [] { return AtomicFile::write(AppPaths::documentPath(QStringLiteral("message.db")), "messages"); }},
        {"settings", AppPaths::configDirectory() + QStringLiteral("/settings.ini"),
            [] {
                SettingsStore::standard().setObject(QStringLiteral("alice"), QStringLiteral("id"));
                return SettingsStore::standard().synchronize();
            }},
        {"secrets", CredentialStore::encryptedFilePath(),
            [] { return CredentialStore::shared().setTokenData(QStringLiteral("alice"), QStringLiteral("t")); }},
    };
    // Each writer runs twice: once on a removed file, then over the same file opened to group and
    // others, so both creating and overwriting are covered.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(c.path);
        ASSERT_TRUE(c.write());
        EXPECT_TRUE(ownerOnly(c.path));
        // A file an older version wrote open is closed by the next write.
        ASSERT_TRUE(QFile::setPermissions(c.path, kOpenFile));
        ASSERT_TRUE(c.write());
        EXPECT_TRUE(ownerOnly(c.path));
        // Others are shut out, but the owner must keep read and write.
        EXPECT_EQ(QFile::permissions(c.path) & AppPaths::kPrivateFile, AppPaths::kPrivateFile);
    }
    // The secrets writer also uses a key file; the key and its folder must be owner-only as well.
    EXPECT_TRUE(ownerOnly(CredentialStore::encryptedFileKeyPath()));
    EXPECT_TRUE(ownerOnly(QFileInfo(CredentialStore::encryptedFileKeyPath()).absolutePath()));
}
