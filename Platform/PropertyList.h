#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// XML property lists (version 1.0) on libplist. Dictionaries read as
// QVariantMap, arrays as QVariantList, strings, booleans, integers (qint64),
// reals, dates (QDateTime, UTC) and data (QByteArray). Every container read
// is a fresh copy the caller may change.
namespace PropertyList {

enum class Status {
    Ok,
    Missing, // no such file
    Unreadable, // present but could not be opened or read
    Invalid, // read, but not a property list
};

struct ReadResult
{
    Status status = Status::Missing;
    QVariant value;
};

ReadResult readFile(const QString &path);
QVariant fromXml(const QByteArray &xml, bool *ok = nullptr);

// Empty when the value holds something a property list cannot carry.
QByteArray toXml(const QVariant &value);

// Serialises, then replaces the file atomically (a crash leaves the old file
// or the new one). False, and the file untouched, when serialising fails.
bool writeFile(const QString &path, const QVariant &value);

} // namespace PropertyList
