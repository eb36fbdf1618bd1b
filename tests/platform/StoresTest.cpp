/*
 * Tests SettingsStore and CredentialStore with both of its backends. SettingsStore writes go
 * straight to its ini file and are skipped when the value is unchanged. CredentialStore wraps a
 * backend, either an encrypted file pair or the system keyring, and can take a SettingsStore from
 * which it moves legacy clear-text values. The encrypted-file tests share a fixture that keeps
 * data and key in separate subfolders of one temporary dir and builds a new backend for every
 * store, so a reopened store reads from disk again.
 */
#include "CredentialStore.h"
#include "EncryptedFileCredentialBackend.h"
#include "KeychainCredentialBackend.h"
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>

TEST(SettingsStore, WritesAreOnDiskAtOnceAndTyped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    SettingsStore store(path);
    // An absent key gives an invalid variant, and false for boolForKey.
    EXPECT_FALSE(store.objectForKey(QStringLiteral("id")).isValid());
    EXPECT_FALSE(store.boolForKey(QStringLiteral("geotagging")));

    store.setObject(QStringLiteral("alice"), QStringLiteral("id"));
    store.setBool(true, QStringLiteral("crop"));
    // Storing false is still a stored value: the second store reports the key as present as well
    // as false.
    store.setBool(false, QStringLiteral("geotagging"));
    // The string "5" must come back as the same string, not as a converted number.
    store.setObject(QStringLiteral("5"), QStringLiteral("autoref"));

    // A second store on the same file sees everything without any explicit flush.
    SettingsStore other(path);
    EXPECT_EQ(other.stringForKey(QStringLiteral("id")), QStringLiteral("alice"));
    EXPECT_TRUE(other.boolForKey(QStringLiteral("crop")));
    EXPECT_FALSE(other.boolForKey(QStringLiteral("geotagging")));
    EXPECT_TRUE(other.contains(QStringLiteral("geotagging")));
    EXPECT_EQ(other.stringForKey(QStringLiteral("autoref")), QStringLiteral("5"));

    store.removeObjectForKey(QStringLiteral("id"));
    // A removal reaches the file too: a store opened afterwards no longer has the key.
    EXPECT_FALSE(SettingsStore(path).contains(QStringLiteral("id")));
}

// Setting what the file holds already writes nothing (every write is a lock
// file, a rename and two flushes to disk); a change is written as before.
TEST(SettingsStore, UnchangedValuesAreNotWrittenAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    SettingsStore store(path);
    store.setObject(QStringLiteral("alice"), QStringLiteral("id"));
    store.setBool(true, QStringLiteral("crop"));
    store.setObject(QStringLiteral("5"), QStringLiteral("autoref"));
    // A byte array with control bytes checks that binary values also compare as unchanged.
    store.setObject(QByteArray("\x01\x02geometry"), QStringLiteral("geometry"));
    // A comment is dropped by any rewrite of the file: it tells whether one
    // happened.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("; untouched\n");
    }
    // The comment line survives only while nothing rewrites the file.
    auto untouched = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("; untouched");
    };
    // Repeats every value already stored and removes a key that was never set; none of these may
    // trigger a write.
    auto setAgain = [](SettingsStore &writer) {
        writer.setObject(QStringLiteral("alice"), QStringLiteral("id"));
        writer.setBool(true, QStringLiteral("crop"));
        writer.setObject(QStringLiteral("5"), QStringLiteral("autoref"));
        writer.setObject(QByteArray("\x01\x02geometry"), QStringLiteral("geometry"));
        writer.removeObjectForKey(QStringLiteral("never-set"));
    };
    setAgain(store);
    EXPECT_TRUE(untouched());
    SettingsStore fresh(path); // reads the values back from the file
    // This store compares against values it loaded from the file, not against values it wrote
    // itself.
    setAgain(fresh);
    EXPECT_TRUE(untouched());

    // A real change rewrites the file, which drops the comment line.
    store.setObject(QStringLiteral("bob"), QStringLiteral("id"));
    EXPECT_FALSE(untouched());
    EXPECT_EQ(SettingsStore(path).stringForKey(QStringLiteral("id")), QStringLiteral("bob"));
    // Another store's change is seen before comparing: setting the old value
    // again writes it.
    SettingsStore(path).setObject(QStringLiteral("carol"), QStringLiteral("id"));
    // This store last wrote "bob", but the file now holds "carol", so setting "bob" must write it
    // even though the store set that same value earlier.
    store.setObject(QStringLiteral("bob"), QStringLiteral("id"));
    EXPECT_EQ(SettingsStore(path).stringForKey(QStringLiteral("id")), QStringLiteral("bob"));
}

TEST(SettingsStore, StandardStoreLivesUnderTheHomeFolder)
{
    SettingsStore::resetStandard();
    const QString home = qEnvironmentVariable("QUILLPOST_HOME");
    ASSERT_FALSE(home.isEmpty());
    // resetStandard is called first, so the standard store is built for the current
    // QUILLPOST_HOME.
    EXPECT_TRUE(SettingsStore::standard().filePath().startsWith(home));
}

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data and key live in separate subfolders, and the test checks they end up in different
// folders.
struct FileBackendFixture : ::testing::Test
{
    QTemporaryDir dir;
    QString dataPath() const { return dir.filePath(QStringLiteral("data/credentials.enc")); }
    QString keyPath() const { return dir.filePath(QStringLiteral("keys/credentials.key")); }
    // Each call makes a new backend over the same two paths, so every store opened from it reads
    // the files afresh.
    std::unique_ptr<EncryptedFileCredentialBackend> backend() const
    {
        return std::make_unique<EncryptedFileCredentialBackend>(dataPath(), keyPath());
    }
};

} // namespace

TEST_F(FileBackendFixture, KeepsSecretsEncryptedApartFromTheirKey)
{
    // Passing nullptr for the settings means no legacy values are moved in.
    CredentialStore store(backend(), nullptr);
    ASSERT_TRUE(store.setPassword(QStringLiteral("alice"), QStringLiteral("wonderland")));
    ASSERT_TRUE(store.setTokenData(QStringLiteral("alice"), QStringLiteral("oauth_token=t&oauth_token_secret=s")));

    CredentialStore reopened(backend(), nullptr);
    EXPECT_EQ(reopened.password(QStringLiteral("alice")), QStringLiteral("wonderland"));
    EXPECT_EQ(reopened.tokenData(QStringLiteral("alice")), QStringLiteral("oauth_token=t&oauth_token_secret=s"));
    // An account that was never stored gives an empty password rather than an error.
    EXPECT_TRUE(reopened.password(QStringLiteral("bob")).isEmpty());

    QFile data(dataPath());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray bytes = data.readAll();
    // Neither the password nor the token text may appear in clear in the data file.
    EXPECT_FALSE(bytes.contains("wonderland"));
    EXPECT_FALSE(bytes.contains("oauth_token"));
    EXPECT_NE(QFileInfo(dataPath()).absolutePath(), QFileInfo(keyPath()).absolutePath());
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // ReadUser and WriteUser in Qt describe the current user's access and repeat the owner bits,
    // so they are masked off before comparing with exactly owner read plus owner write.
    EXPECT_EQ(QFile::permissions(keyPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    EXPECT_EQ(QFile::permissions(dataPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
}

TEST_F(FileBackendFixture, EmptyTokenMeansNoTokenAndRemoveForgetsBoth)
{
    CredentialStore store(backend(), nullptr);
    store.setTokenData(QStringLiteral("alice"), QStringLiteral("oauth_token=t"));
    // Setting an empty token succeeds and clears the token stored before it.
    ASSERT_TRUE(store.setTokenData(QStringLiteral("alice"), QString()));
    EXPECT_TRUE(store.tokenData(QStringLiteral("alice")).isEmpty());
    store.setPassword(QStringLiteral("alice"), QStringLiteral("pw"));
    // An empty password is no password: the stored one stays.
    EXPECT_TRUE(store.setPassword(QStringLiteral("alice"), QString()));
    EXPECT_EQ(store.password(QStringLiteral("alice")), QStringLiteral("pw"));
    // remove clears the password as well as the token.
    ASSERT_TRUE(store.remove(QStringLiteral("alice")));
    EXPECT_TRUE(store.password(QStringLiteral("alice")).isEmpty());
}

TEST_F(FileBackendFixture, AStoreThatCannotBeReadIsSetAsideAndANewOneBegins)
{
    // Each case damages the store in one way and says whether the key file should also be set
    // aside.
    const struct
    {
        const char *name;
        std::function<void(const QString &dataPath, const QString &keyPath)> spoil;
        bool keySetAside;
    } cases[] = {
        {"key file gone (the config folder was reset)", [](const QString &, const QString &key) { QFile::remove(key); },
            false},
        {"key file cut short", [](const QString &, const QString &key) { QFile::resize(key, 7); }, true},
        {"data file altered",
            [](const QString &data, const QString &) {
                QFile file(data);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                QByteArray bytes = file.readAll();
                // Flips bits in the byte 20 from the end, so for a file of N bytes byte N−20
                // changes while the size stays the same and decryption must fail.
                bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x5a);
                file.seek(0);
                file.write(bytes);
            },
            false},
    };
    QStringList notices;
    // The handler captures a local list by reference; it is cleared at the end of the test so no
    // later notice writes into a dead list.
    CredentialStore::setNoticeHandler([&notices](const QString &notice) { notices.append(notice); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        // Deletes both files and any set-aside copies, so each case starts clean and a copy left
        // by the previous case cannot satisfy the checks.
        for (const QString &path : {dataPath(), keyPath()}) {
            QFile::remove(path);
            QFile::remove(EncryptedFileCredentialBackend::unreadableCopyPath(path));
        }
        {
            // Scoped, so this store is gone before the files are damaged.
            CredentialStore store(backend(), nullptr);
            ASSERT_TRUE(store.setPassword(QStringLiteral("alice"), QStringLiteral("wonderland")));
        }
        c.spoil(dataPath(), keyPath());
        // Captured so the set-aside copy can be compared byte for byte with the damaged file.
        const QByteArray spoilt = readAll(dataPath());

        CredentialStore store(backend(), nullptr);
        EXPECT_TRUE(store.password(QStringLiteral("alice")).isEmpty());
        // The user hears of it once, and is told to enter the passwords again.
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.first().contains(QStringLiteral("enter the passwords"))) << notices.first().toStdString();
        // Kept for whoever can recover it, never overwritten.
        EXPECT_EQ(readAll(EncryptedFileCredentialBackend::unreadableCopyPath(dataPath())), spoilt);
        EXPECT_EQ(QFile::exists(EncryptedFileCredentialBackend::unreadableCopyPath(keyPath())), c.keySetAside);

        // A sign-in can store its token again, and it lasts.
        EXPECT_TRUE(store.setTokenData(QStringLiteral("alice"), QStringLiteral("oauth_token=new")))
            << store.lastError().toStdString();
        // The files written after the fresh start are readable, so reopening them must not raise a
        // second notice.
        CredentialStore reopened(backend(), nullptr);
        EXPECT_EQ(reopened.tokenData(QStringLiteral("alice")), QStringLiteral("oauth_token=new"));
        EXPECT_EQ(notices.size(), 1);
    }
    CredentialStore::setNoticeHandler({});
}

TEST_F(FileBackendFixture, MovesLegacyClearTextValuesOutOfTheSettings)
{
    // The legacy layout: the password sits under "password", the token under the screen name used
    // as a key, next to an unrelated "url" setting.
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    settings.setObject(QStringLiteral("alice"), QStringLiteral("id"));
    settings.setObject(QStringLiteral("wonderland"), QStringLiteral("password"));
    settings.setObject(QStringLiteral("oauth_token=t&oauth_token_secret=s&screen_name=alice"), QStringLiteral("alice"));
    settings.setObject(QStringLiteral("home"), QStringLiteral("url"));

    CredentialStore store(backend(), &settings);
    // Another account does not take the open account's old password.
    EXPECT_TRUE(store.password(QStringLiteral("bob")).isEmpty());
    // Asking about another account leaves the legacy password where it is.
    EXPECT_TRUE(settings.contains(QStringLiteral("password")));

    // The first lookup for the matching account moves the password and the token into the backend
    // and deletes both keys from the settings.
    EXPECT_EQ(store.password(QStringLiteral("alice")), QStringLiteral("wonderland"));
    EXPECT_EQ(store.tokenData(QStringLiteral("alice")),
        QStringLiteral("oauth_token=t&oauth_token_secret=s&screen_name=alice"));
    EXPECT_FALSE(settings.contains(QStringLiteral("password")));
    EXPECT_FALSE(settings.contains(QStringLiteral("alice")));
    // A screen name that is also a settings key is not mistaken for token data.
    EXPECT_TRUE(store.tokenData(QStringLiteral("url")).isEmpty());
    // The unrelated setting keeps its value.
    EXPECT_EQ(settings.stringForKey(QStringLiteral("url")), QStringLiteral("home"));

    // A store with no settings still finds the password, so it was really written to the backend.
    CredentialStore fresh(backend(), nullptr);
    EXPECT_EQ(fresh.password(QStringLiteral("alice")), QStringLiteral("wonderland"));
}

// Runs where a Secret Service answers (./run test starts one); elsewhere it
// is skipped unless QUILLPOST_REQUIRE_KEYRING asks for it.
TEST(KeychainCredentialBackend, StoresReadsAndRemovesInTheSystemKeyring)
{
    // A new UUID in the service name keeps this run's entries apart from any left by other runs.
    const QString service = QStringLiteral("Quillpost test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!KeychainCredentialBackend::isAvailable(service)) {
        if (qEnvironmentVariableIsSet("QUILLPOST_REQUIRE_KEYRING"))
            FAIL() << "no Secret Service answers";
        GTEST_SKIP() << "no Secret Service on this session";
    }
    CredentialStore store(std::make_unique<KeychainCredentialBackend>(service), nullptr);
    ASSERT_TRUE(store.setPassword(QStringLiteral("alice"), QStringLiteral("wonderland")))
        << store.lastError().toStdString();
    ASSERT_TRUE(store.setTokenData(QStringLiteral("alice"), QStringLiteral("oauth_token=t")));
    // A second backend on the same service reads back what the first one stored.
    CredentialStore again(std::make_unique<KeychainCredentialBackend>(service), nullptr);
    EXPECT_EQ(again.password(QStringLiteral("alice")), QStringLiteral("wonderland"));
    EXPECT_EQ(again.tokenData(QStringLiteral("alice")), QStringLiteral("oauth_token=t"));
    EXPECT_TRUE(again.remove(QStringLiteral("alice")));
    EXPECT_TRUE(again.password(QStringLiteral("alice")).isEmpty());
    EXPECT_TRUE(again.tokenData(QStringLiteral("alice")).isEmpty());
}
