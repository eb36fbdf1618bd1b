#include "AtomicFile.h"

#include "AppPaths.h"
#include "LoggingCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <algorithm>

namespace {

// The length of the random part QSaveFile gives its temporary.
constexpr qsizetype kRandomPartLength = 6;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

namespace AtomicFile {

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder) && !AppPaths::makePrivateDirectory(folder))
        return fail(QStringLiteral("cannot create the folder %1").arg(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Owner-only before the first byte, so no one else can read the copy
    // under way either.
    file.setPermissions(AppPaths::kPrivateFile);
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    // An older file's wider permissions may have been carried over.
    if ((QFile::permissions(path) & AppPaths::kAnyoneElse) != 0)
        QFile::setPermissions(path, AppPaths::kPrivateFile);
    return true;
}

bool isTemporaryOf(const QString &name, const QString &fileName)
{
    if (name.size() != fileName.size() + 1 + kRandomPartLength || !name.startsWith(fileName)
        || name.at(fileName.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        if (!isAsciiLetterOrDigit(name.at(i)))
            return false;
    }
    return true;
}

QStringList removeStaleTemporaries(const QStringList &filePaths)
{
    // Each folder is listed once and its names compared by hand: a wildcard
    // filter per file built a pattern and read the folder again for every
    // file, on the way to the first frame.
    QMap<QString, QStringList> namesByFolder;
    for (const QString &path : filePaths) {
        const QFileInfo target(path);
        namesByFolder[target.absolutePath()].append(target.fileName());
    }
    QStringList removed;
    for (auto folder = namesByFolder.cbegin(); folder != namesByFolder.cend(); ++folder) {
        const QDir dir(folder.key());
        const QStringList entries
            = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Unsorted);
        for (const QString &name : entries) {
            const bool stale = std::any_of(folder.value().cbegin(), folder.value().cend(),
                [&name](const QString &fileName) { return isTemporaryOf(name, fileName); });
            if (!stale)
                continue;
            const QString path = dir.filePath(name);
            if (QFile::remove(path)) {
                qCInfo(lcPlatform).noquote() << "removed a copy left by an interrupted write:" << path;
                removed.append(path);
            }
        }
    }
    return removed;
}

} // namespace AtomicFile
