/*
 * Finds the sign-in web module's factory by its exported name and builds a surface with it. When
 * resolve() yields no function, create() returns null and leaves the reason to resolve() through
 * why.
 */
#include "SignInWebSurface.h"

#include "WebModule.h"

namespace {

const QString kModule = QStringLiteral("libquillpost_signin_web.so");

// The module's location as fixed at build time, or an empty string when the build gives none.
QString builtAt()
{
#ifdef QUILLPOST_SIGNIN_WEB_MODULE
    return QStringLiteral(QUILLPOST_SIGNIN_WEB_MODULE);
#else
    return QString();
#endif
}

} // namespace

std::unique_ptr<SignInWebSurface> SignInWebSurface::create(
    const QUrl &serviceUrl, QWidget *parent, Events events, QString *why)
{
    const auto factory = reinterpret_cast<SignInWebSurfaceFactory>(
        WebModule::resolve(kModule, builtAt(), "quillpost_create_sign_in_surface", why));
    if (!factory)
        return nullptr;
    return std::unique_ptr<SignInWebSurface>(factory(serviceUrl, parent, std::move(events)));
}

bool SignInWebSurface::moduleLoaded()
{
    return WebModule::isLoaded(kModule);
}
