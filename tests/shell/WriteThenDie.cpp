// Writes one of the application's files twice, the second time killed by its
// own hand at the moment the written copy is renamed over the file: what a
// crash or a kill at that moment leaves behind.
//
//   write_then_die accounts|settings|credentials|home
//
// QUILLPOST_HOME names the home folder. Never returns normally.

#include "AccountList.h"
#include "AppPaths.h"
#include "CredentialStore.h"
#include "SettingsStore.h"
#include "TimelineCache.h"

#include <QCoreApplication>

#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

bool dieAtRename = false;

} // namespace

// Every library of the process finds this rename before the C library's.
extern "C" int rename(const char *from, const char *to) noexcept
{
    if (dieAtRename)
        kill(getpid(), SIGKILL);
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillpost"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillpost"));
    qputenv("QUILLPOST_CREDENTIALS", "file");
    const QString kind = argc > 1 ? QString::fromLatin1(argv[1]) : QString();

    const auto write = [&kind](const QString &value) {
        if (kind == QLatin1String("accounts"))
            return AccountList::save({QVariantMap{{QStringLiteral("id"), value}}});
        if (kind == QLatin1String("settings")) {
            SettingsStore::standard().setObject(value, QStringLiteral("id"));
            return true;
        }
        if (kind == QLatin1String("credentials"))
            return CredentialStore::shared().setTokenData(QStringLiteral("alice"), value);
        if (kind == QLatin1String("home"))
            return TimelineCache(AppPaths::documentPath(QStringLiteral("home.db")))
                .save({QVariantMap{{QStringLiteral("text"), value}}});
        return false;
    };
    if (!write(QStringLiteral("old"))) {
        std::fprintf(stderr, "write_then_die: cannot write %s\n", qPrintable(kind));
        return 2;
    }
    dieAtRename = true;
    write(QStringLiteral("new"));
    std::fprintf(stderr, "write_then_die: the second write of %s did not rename\n", qPrintable(kind));
    return 3;
}
