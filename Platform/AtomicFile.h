#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files replaced whole: the bytes go to a temporary file beside the target,
// which then takes the target's name, so a crash leaves the old file or the
// new one, never a mix. The files are readable by their owner only, and a
// missing folder is made private (AppPaths::makePrivateDirectory).
//
// The temporary is named "<file name>.XXXXXX" (six letters or digits; the
// settings file is written the same way). A process killed between the two
// steps leaves it behind, holding whatever the file was to hold, secrets
// included; removeStaleTemporaries() takes such copies away at the next
// start.
namespace AtomicFile {

// False, the target untouched, when a step fails; error (optional) says why.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes the temporaries left beside each of these files, and nothing else:
// only "<file name>." followed by exactly six letters or digits. Returns the
// paths removed. Run it only while no other process writes these files.
QStringList removeStaleTemporaries(const QStringList &filePaths);

// True when name is such a temporary of fileName.
bool isTemporaryOf(const QString &name, const QString &fileName);

} // namespace AtomicFile
