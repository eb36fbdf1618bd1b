#include "SignInWebSurface.h"

#include "LoggingCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

const char kEntryPoint[] = "quillpost_create_sign_in_surface";

// Where the module may be: beside the program, in the installed library
// folder, or where this build put it.
QStringList modulePlaces()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList places{programDir + QStringLiteral("/libquillpost_signin_web.so"),
        QDir::cleanPath(programDir + QStringLiteral("/../lib/quillpost/libquillpost_signin_web.so"))};
#ifdef QUILLPOST_SIGNIN_WEB_MODULE
    places.append(QStringLiteral(QUILLPOST_SIGNIN_WEB_MODULE));
#endif
    return places;
}

struct Module
{
    bool tried = false;
    SignInWebSurfaceFactory factory = nullptr;
    QString error;
};

Module &state()
{
    static Module loaded;
    return loaded;
}

Module &module()
{
    Module &loaded = state();
    if (loaded.tried)
        return loaded;
    loaded.tried = true;
    for (const QString &place : modulePlaces()) {
        if (!QFileInfo::exists(place))
            continue;
        // Never unloaded: the engine cannot be taken out of a process.
        auto *library = new QLibrary(place);
        library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library->load()) {
            loaded.error = library->errorString();
            delete library;
            continue;
        }
        loaded.factory = reinterpret_cast<SignInWebSurfaceFactory>(library->resolve(kEntryPoint));
        if (loaded.factory) {
            qCInfo(lcShell, "Loaded the web engine's module %s", qPrintable(place));
            return loaded;
        }
        loaded.error = library->errorString();
    }
    if (loaded.error.isEmpty())
        loaded.error = QStringLiteral("the web engine's module is not installed");
    return loaded;
}

} // namespace

std::unique_ptr<SignInWebSurface> SignInWebSurface::create(
    const QUrl &serviceUrl, QWidget *parent, Events events, QString *why)
{
    const Module &loaded = module();
    if (!loaded.factory) {
        if (why)
            *why = loaded.error;
        return nullptr;
    }
    return std::unique_ptr<SignInWebSurface>(loaded.factory(serviceUrl, parent, std::move(events)));
}

bool SignInWebSurface::moduleLoaded()
{
    return state().factory != nullptr;
}
