/*
 * Reads and writes the account list property list and moves any passwords it carries into the
 * credential store. load() turns the reader's status into a State and keeps each entry as read. It
 * rewrites the file without passwords only when every carried password went into the store.
 * addEntry() stores the new password, reloads the list, sets an unparsable file aside and saves
 * the list with the new entry appended.
 */
#include "AccountList.h"

#include "AppPaths.h"
#include "CredentialStore.h"
#include "PropertyList.h"

#include <QFile>

#include <algorithm>

namespace {

const QString kId = QStringLiteral("id");
const QString kPassword = QStringLiteral("password");

// Copies each entry with its password removed; an entry that is not a map becomes an empty map, as
// toMap() gives for other types.
QVariantList withoutPasswords(const QVariantList &entries)
{
    QVariantList stripped;
    stripped.reserve(entries.size());
    for (const QVariant &entry : entries) {
        QVariantMap map = entry.toMap();
        map.remove(kPassword);
        stripped.append(map);
    }
    return stripped;
}

} // namespace

QString AccountList::filePath()
{
    return AppPaths::documentPath(fileName());
}

QString AccountList::unreadableCopyPath()
{
    return filePath() + QStringLiteral(".unreadable");
}

AccountList::AccountList(CredentialStore &credentials)
    : m_credentials(credentials)
{
}

bool AccountList::hasControlCharacter(const QString &text)
{
    // Matches only the Cc category (NUL, tab, line breaks and the like); format characters such as
    // a zero-width space are not counted.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

AccountList::LoadResult AccountList::load()
{
    LoadResult result;
    const PropertyList::ReadResult read = PropertyList::readFile(filePath());
    switch (read.status) {
    case PropertyList::Status::Missing:
        result.state = State::Missing;
        return result;
    case PropertyList::Status::Unreadable:
        result.state = State::Unreadable;
        return result;
    case PropertyList::Status::Invalid:
        result.state = State::Invalid;
        return result;
    case PropertyList::Status::Ok:
        break;
    }
    // A well-formed property list whose root is a dictionary or a scalar is reported like a broken
    // file.
    if (read.value.typeId() != QMetaType::QVariantList) {
        result.state = State::Invalid;
        return result;
    }
    result.state = State::Loaded;
    bool carriedPasswords = false;
    bool allMoved = true;
    for (const QVariant &item : read.value.toList()) {
        QVariantMap entry = item.toMap();
        const QString id = entry.value(kId).toString();
        // Passwords are read from the store when they are needed, not here:
        // the list is shown at start, before any secret is asked for. An
        // older file kept them in clear: move them into the store.
        if (entry.contains(kPassword)) {
            carriedPasswords = true;
            if (!m_credentials.setPassword(id, entry.value(kPassword).toString()))
                allMoved = false;
        }
        result.entries.append(entry);
    }
    // If any password failed to move, the file keeps them all so none is lost, and the move is
    // tried again on the next load.
    if (carriedPasswords && allMoved)
        save(result.entries);
    return result;
}

bool AccountList::save(const QVariantList &entries)
{
    return PropertyList::writeFile(filePath(), withoutPasswords(entries));
}

QVariantList AccountList::addEntry(const QString &screenName, const QString &password, bool *passwordStored)
{
    // No password typed: the entry shares whatever the store holds under its
    // name (an earlier entry of the same name keeps its password).
    QVariantMap entry{{kId, screenName}};
    // An empty password counts as stored, so the caller shows no warning for it.
    bool stored = true;
    if (!password.isEmpty()) {
        stored = m_credentials.setPassword(screenName, password);
        entry.insert(kPassword, password);
    }
    if (passwordStored)
        *passwordStored = stored;

    // Loading here also moves any clear passwords into the store before the new entry is appended.
    LoadResult current = load();
    // A missing file just starts an empty list. Only a file that exists but cannot be read or
    // parsed is moved aside, and it replaces any earlier copy there, since the rename needs the
    // target gone.
    if (current.state == State::Invalid || current.state == State::Unreadable) {
        QFile::remove(unreadableCopyPath());
        QFile::rename(filePath(), unreadableCopyPath());
        current.entries.clear();
    }
    QVariantList entries = current.entries;
    entries.append(entry);
    save(entries);
    return entries;
}
