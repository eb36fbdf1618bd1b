/*
 * Creates a browser page by resolving the module's factory symbol through WebModule each time
 * create() is called. builtAt passes the module location fixed at build time when one was
 * configured.
 */
#include "BrowserWebSurface.h"

#include "WebModule.h"

namespace {

const QString kModule = QStringLiteral("libquillpost_browser_web.so");

QString builtAt()
{
#ifdef QUILLPOST_BROWSER_WEB_MODULE
    return QStringLiteral(QUILLPOST_BROWSER_WEB_MODULE);
#else
    return QString();
#endif
}

} // namespace

std::unique_ptr<BrowserWebSurface> BrowserWebSurface::create(QWidget *parent, Events events, QString *why)
{
    const auto factory = reinterpret_cast<BrowserWebSurfaceFactory>(
        WebModule::resolve(kModule, builtAt(), "quillpost_create_browser_surface", why));
    // When the symbol cannot be resolved, the caller gets null, and why is filled by WebModule.
    if (!factory)
        return nullptr;
    // The object made by the module is owned by the returned pointer from here on.
    return std::unique_ptr<BrowserWebSurface>(factory(parent, std::move(events)));
}

bool BrowserWebSurface::moduleLoaded()
{
    return WebModule::isLoaded(kModule);
}
