#pragma once

#include <QString>
#include <QVariantList>

class CredentialStore;

// The account list file "accountsOAuth.plist": an XML property list whose
// root is an array of entries {"id": screen name}, in row order. Passwords
// live in the credential store under the entry's "id"; a file from an older
// version that still carries "password" values is read as before and the
// values are moved into the store (and out of the file) on the next load.
class AccountList
{
public:
    enum class State {
        Missing, // no file yet
        Unreadable, // present but cannot be opened
        Invalid, // present but not a property list
        Loaded,
    };

    struct LoadResult
    {
        State state = State::Missing;
        // Each a QVariantMap with "id"; "password" only where an older file
        // still carried one (the store has it too).
        QVariantList entries;
    };

    static QString fileName() { return QStringLiteral("accountsOAuth.plist"); }
    static QString filePath();
    // Where an unparsable list is kept when a new one has to be started.
    static QString unreadableCopyPath();

    explicit AccountList(CredentialStore &credentials);

    // True when text holds a control character (a NUL, a line break, a
    // tab, ...). Such a name or password cannot be kept faithfully: a NUL
    // cuts the name short in the list file while the store keeps it whole.
    static bool hasControlCharacter(const QString &text);

    LoadResult load();

    // Writes the entries without their passwords, atomically. False (file
    // untouched) when they cannot be serialised.
    static bool save(const QVariantList &entries);

    // The add-entry step: appends {"id", "password"} to the list on disk and
    // returns the new list. The password goes to the credential store;
    // passwordStored tells whether the store took it. An empty password
    // stores nothing and leaves a password stored under the name in place. A file that is not a
    // property list is moved aside to unreadableCopyPath() first, so the new
    // account is not lost and the old file is still there to be recovered.
    QVariantList addEntry(const QString &screenName, const QString &password, bool *passwordStored = nullptr);

private:
    CredentialStore &m_credentials;
};
