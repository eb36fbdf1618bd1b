/*
 * Checks AccountList, which keeps the ordered account entries in a property-list file and keeps
 * their passwords in the shared CredentialStore instead. Each test gets a fresh ShellTestHome and
 * an AccountList bound to CredentialStore::shared(). The tests cover the load states Missing,
 * Loaded and Invalid, what addEntry and save write to the file, how clear-text passwords from an
 * older file move into the store, and how an unparsable file is set aside. Small helpers build the
 * on-disk entry shape and read or write raw bytes, so the tests can check exactly what reached the
 * disk.
 */
#include "AccountList.h"
#include "PropertyList.h"
#include "ShellTesting.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The on-disk shape of one entry: only its "id", never a password.
QVariantMap entry(const QString &id)
{
    return {{QStringLiteral("id"), id}};
}

// ASSERT_TRUE inside a void helper only returns from the helper. The calling test carries on after
// a failed open.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file reads as no bytes.
QByteArray readRaw(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// home is declared before list, so it is constructed first and destroyed last. Whatever it
// prepares is in place before the AccountList is built from CredentialStore::shared().
class AccountListTest : public ::testing::Test
{
protected:
    ShellTestHome home;
    AccountList list{CredentialStore::shared()};
};

TEST_F(AccountListTest, AddingAppendsInOrderAndKeepsPasswordsOutOfTheFile)
{
    // With no file yet, load reports Missing, not Invalid.
    EXPECT_EQ(list.load().state, AccountList::State::Missing);
    bool stored = false;
    // stored reports whether the password reached the credential store.
    list.addEntry(QStringLiteral("alice"), QStringLiteral("wonderland"), &stored);
    EXPECT_TRUE(stored);
    // The same screen name twice is allowed: the two share one token and since ids.
    const QVariantList entries = list.addEntry(QStringLiteral("bob"), QStringLiteral("secret"));
    list.addEntry(QStringLiteral("alice"), QStringLiteral("wonderland"));

    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(1).toMap().value(QStringLiteral("password")).toString(), QStringLiteral("secret"));

    // Only ids reach the file, in the order they were added, duplicates included.
    const auto onDisk = PropertyList::readFile(AccountList::filePath());
    ASSERT_EQ(onDisk.status, PropertyList::Status::Ok);
    EXPECT_EQ(onDisk.value.toList(),
        (QVariantList{entry(QStringLiteral("alice")), entry(QStringLiteral("bob")), entry(QStringLiteral("alice"))}));
    // The raw bytes are checked too, so no encoding of the file can hide the password.
    EXPECT_FALSE(readRaw(AccountList::filePath()).contains("wonderland"));

    const AccountList::LoadResult loaded = list.load();
    ASSERT_EQ(loaded.state, AccountList::State::Loaded);
    ASSERT_EQ(loaded.entries.size(), 3);
    // Loading asks the store for nothing; the password is there when needed.
    EXPECT_FALSE(loaded.entries.at(0).toMap().contains(QStringLiteral("password")));
    EXPECT_EQ(CredentialStore::shared().password(QStringLiteral("alice")), QStringLiteral("wonderland"));
}

TEST_F(AccountListTest, SavingAnEmptyListWritesAnEmptyRootArray)
{
    list.addEntry(QStringLiteral("alice"), QStringLiteral("pw"));
    // Saving the empty list must still write the file, replacing the entry added just above.
    ASSERT_TRUE(list.save({}));
    const auto onDisk = PropertyList::readFile(AccountList::filePath());
    ASSERT_EQ(onDisk.status, PropertyList::Status::Ok);
    // The root stays a typed array, so a later load reads Loaded with no entries instead of
    // Invalid.
    EXPECT_EQ(onDisk.value.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(onDisk.value.toList().isEmpty());
}

TEST_F(AccountListTest, ClearTextPasswordsOfAnOlderFileMoveIntoTheSecretStore)
{
    // This writes the older format, where each entry kept its password in clear text.
    ASSERT_TRUE(PropertyList::writeFile(AccountList::filePath(),
        QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("alice")},
            {QStringLiteral("password"), QStringLiteral("wonderland")}}}));
    const AccountList::LoadResult loaded = list.load();
    ASSERT_EQ(loaded.state, AccountList::State::Loaded);
    // The first load after migration still hands the password back in its entry.
    EXPECT_EQ(loaded.entries.at(0).toMap().value(QStringLiteral("password")).toString(), QStringLiteral("wonderland"));
    EXPECT_EQ(CredentialStore::shared().password(QStringLiteral("alice")), QStringLiteral("wonderland"));
    // The file is rewritten without the password once the store holds it.
    EXPECT_FALSE(readRaw(AccountList::filePath()).contains("wonderland"));
    EXPECT_EQ(
        PropertyList::readFile(AccountList::filePath()).value.toList(), QVariantList{entry(QStringLiteral("alice"))});
}

TEST_F(AccountListTest, UnparsableFileIsKeptAndSetAsideWhenAnAccountIsAdded)
{
    const QByteArray garbage = "{ this is not a property list";
    writeRaw(AccountList::filePath(), garbage);
    // A file that cannot be parsed loads as Invalid.
    EXPECT_EQ(list.load().state, AccountList::State::Invalid);
    // Loading alone never touches it.
    EXPECT_EQ(readRaw(AccountList::filePath()), garbage);

    const QVariantList entries = list.addEntry(QStringLiteral("alice"), QStringLiteral("pw"));
    EXPECT_EQ(entries.size(), 1);
    // Adding an account copies the unreadable bytes aside unchanged before it writes a new list.
    EXPECT_EQ(readRaw(AccountList::unreadableCopyPath()), garbage);
    EXPECT_EQ(
        PropertyList::readFile(AccountList::filePath()).value.toList(), QVariantList{entry(QStringLiteral("alice"))});
}

TEST_F(AccountListTest, ARootThatIsNotAnArrayCountsAsUnparsable)
{
    // The file parses, but its root is a map.
    ASSERT_TRUE(
        PropertyList::writeFile(AccountList::filePath(), QVariantMap{{QStringLiteral("id"), QStringLiteral("x")}}));
    EXPECT_EQ(list.load().state, AccountList::State::Invalid);
}

TEST_F(AccountListTest, AnEntryWithoutAPasswordNeverErasesTheStoredOne)
{
    list.addEntry(QStringLiteral("alice"), QStringLiteral("wonderland"));
    bool stored = false;
    // An empty password still reports stored as true, and the new entry carries no "password" key.
    const QVariantList entries = list.addEntry(QStringLiteral("alice"), QString(), &stored);
    EXPECT_TRUE(stored);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries.at(1).toMap().contains(QStringLiteral("password")));
    EXPECT_EQ(CredentialStore::shared().password(QStringLiteral("alice")), QStringLiteral("wonderland"));

    // An older file whose entry carries an empty password moves nothing over it.
    ASSERT_TRUE(PropertyList::writeFile(AccountList::filePath(),
        QVariantList{
            QVariantMap{{QStringLiteral("id"), QStringLiteral("alice")}, {QStringLiteral("password"), QString()}}}));
    // The empty clear-text password is not moved into the store, so the stored one survives.
    ASSERT_EQ(list.load().state, AccountList::State::Loaded);
    EXPECT_EQ(CredentialStore::shared().password(QStringLiteral("alice")), QStringLiteral("wonderland"));
}
