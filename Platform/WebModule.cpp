#include "WebModule.h"

#include "LoggingCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace {

struct Loaded
{
    QLibrary *library = nullptr; // never unloaded: the engine cannot leave a process
    QString error;
};

QHash<QString, Loaded> &modules()
{
    static QHash<QString, Loaded> loaded;
    return loaded;
}

Loaded &load(const QString &fileName, const QString &builtAt)
{
    auto found = modules().find(fileName);
    if (found != modules().end())
        return *found;
    Loaded &module = modules()[fileName];
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList places{programDir + QLatin1Char('/') + fileName,
        QDir::cleanPath(programDir + QStringLiteral("/../lib/quillpost/") + fileName)};
    // Where this build put it: only for a program of the same build tree,
    // never for an installed one (that folder may be anyone's by then).
#ifdef QUILLPOST_BUILD_ROOT
    const QString buildRoot = QDir::cleanPath(QStringLiteral(QUILLPOST_BUILD_ROOT)) + QLatin1Char('/');
    if (!builtAt.isEmpty() && (programDir + QLatin1Char('/')).startsWith(buildRoot) && builtAt.startsWith(buildRoot))
        places.append(builtAt);
#endif
    for (const QString &place : places) {
        if (place.isEmpty() || !QFileInfo::exists(place))
            continue;
        auto *library = new QLibrary(place);
        // Every symbol resolved now: a module that needs something the
        // program does not export fails here, not in the middle of a page.
        library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (library->load()) {
            qCInfo(lcPlatform, "Loaded the web engine's module %s", qPrintable(place));
            module.library = library;
            module.error.clear();
            return module;
        }
        module.error = library->errorString();
        delete library;
    }
    if (module.error.isEmpty())
        module.error = QStringLiteral("the module %1 is not installed").arg(fileName);
    return module;
}

} // namespace

namespace WebModule {

QFunctionPointer resolve(const QString &fileName, const QString &builtAt, const char *symbol, QString *why)
{
    Loaded &module = load(fileName, builtAt);
    QFunctionPointer entry = module.library ? module.library->resolve(symbol) : nullptr;
    if (!entry && why)
        *why = module.library ? module.library->errorString() : module.error;
    return entry;
}

bool isLoaded(const QString &fileName)
{
    const auto found = modules().constFind(fileName);
    return found != modules().constEnd() && found->library;
}

} // namespace WebModule
