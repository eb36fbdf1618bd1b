/*
 * Resolves the application's folders. Each getter takes a fixed subfolder of QUILLPOST_HOME when
 * that variable is set, else Qt's standard writable location. It passes the path through
 * makePrivateDirectory before returning it, so every call creates the folder and tightens its
 * permissions.
 */
#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The result of makePrivateDirectory is ignored, so the path is returned even when the folder
// could not be made.
QString ensured(const QString &path)
{
    AppPaths::makePrivateDirectory(path);
    return path;
}

QString homeOverride()
{
    return qEnvironmentVariable("QUILLPOST_HOME");
}

} // namespace

namespace AppPaths {

QString documentsDirectory()
{
    const QString home = homeOverride();
    if (!home.isEmpty())
        return ensured(home + QStringLiteral("/data"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString configDirectory()
{
    const QString home = homeOverride();
    if (!home.isEmpty())
        return ensured(home + QStringLiteral("/config"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

QString cacheDirectory()
{
    const QString home = homeOverride();
    if (!home.isEmpty())
        return ensured(home + QStringLiteral("/cache"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString picturesDirectory()
{
    const QString home = homeOverride();
    if (!home.isEmpty())
        return ensured(home + QStringLiteral("/pictures"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QString documentPath(const QString &fileName)
{
    return documentsDirectory() + QLatin1Char('/') + fileName;
}

// Returns false only when mkpath fails or the permissions cannot be set.
bool makePrivateDirectory(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    // A folder with no group or other bits is left as it is; otherwise its permissions are set to
    // exactly kPrivateFolder.
    if ((QFile::permissions(path) & kAnyoneElse) == 0)
        return true;
    return QFile::setPermissions(path, kPrivateFolder);
}

} // namespace AppPaths
