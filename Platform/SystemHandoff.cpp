/*
 * Hands web addresses, mail links and pictures to the desktop through QDesktopServices and the
 * file system. Each function stands alone and shares no state with the others.
 */
#include "SystemHandoff.h"

#include "AppPaths.h"
#include "LoggingCategories.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>

namespace SystemHandoff {

bool openInBrowser(const QUrl &address)
{
    const QString scheme = address.scheme();
    // An invalid address, or any scheme other than http or https (a file: address, say), returns
    // false before the desktop is asked.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(address);
}

QUrl mailAddressFor(const QString &link)
{
    // The body is percent-encoded already, so the text is read as encoded in strict mode rather
    // than encoded a second time.
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:?body=") + QUrl::toPercentEncoding(link), QUrl::StrictMode);
}

bool mailLink(const QString &link)
{
    return QDesktopServices::openUrl(mailAddressFor(link));
}

QString savePicture(const QImage &picture)
{
    if (picture.isNull())
        return QString();
    const QDir folder(AppPaths::picturesDirectory());
    // The stem changes once a second, so saves within one second get "-1", "-2" and so on; after
    // 1000 names that are all taken the result is empty.
    const QString stem
        = QStringLiteral("Quillpost-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = stem + (attempt ? QStringLiteral("-%1").arg(attempt) : QString()) + QStringLiteral(".png");
        QFile file(folder.filePath(name));
        // NewOnly: an existing file is never opened, let alone replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        if (picture.save(&file, "PNG"))
            return file.fileName();
        // A file that was opened but could not be written as PNG is removed, so no broken file
        // stays behind under the new name.
        file.remove();
        qCWarning(lcPlatform) << "Could not write a picture to" << folder.path();
        return QString();
    }
    return QString();
}

} // namespace SystemHandoff
