// The web engine's side of the sign-in page, built as the module
// "quillpost_signin_web" and loaded only when a sign-in shows a page.

#include "SignInWebPage.h"
#include "SignInWebSurface.h"

#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Puts a web view, its sign-in page and a private profile behind the SignInWebSurface interface.
// Each member is a guarded pointer, so once a piece has been deleted elsewhere, for example along
// with the parent widget, the accessors return null or a default and the actions do nothing.
class WebEngineSignInSurface : public SignInWebSurface
{
public:
    WebEngineSignInSurface(const QUrl &serviceUrl, QWidget *parent, const Events &events)
    {
        // A private profile per sign-in: the service's session cookies and
        // cache stay in memory and go with the screen.
        m_profile = new QWebEngineProfile(parent);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // The page gets the profile as its Qt parent, while the view gets the caller's widget.
        m_page = new SignInWebPage(serviceUrl, m_profile, m_profile);
        m_view = new QWebEngineView(parent);
        m_view->setObjectName(QStringLiteral("webView"));
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        QWebEngineSettings *settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

        // An empty handler connects nothing. The view is the context object, so every connection
        // is dropped when the view is destroyed.
        auto forward = [this](auto signal, std::function<void()> handler) {
            if (handler)
                QObject::connect(m_page, signal, m_view, handler);
        };
        forward(&SignInWebPage::pageLoadStarted, events.loadStarted);
        forward(&SignInWebPage::pageLoadRefused, events.loadRefused);
        forward(&SignInWebPage::denySubmitted, events.denySubmitted);
        forward(&SignInWebPage::userNavigationStarted, events.userNavigationStarted);
        if (events.loadFinished)
            QObject::connect(m_page, &SignInWebPage::pageLoadFinished, m_view, events.loadFinished);
        if (events.pageProcessFailed) {
            QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_view,
                [failed = events.pageProcessFailed](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                    // A normal exit of the page's process is not reported; only crashes, kills and
                    // abnormal exits call the handler.
                    if (status != QWebEnginePage::NormalTerminationStatus)
                        failed();
                });
        }
    }

    // A web page must not outlive its profile. A piece already deleted with its parent reads as
    // null here, and deleting null does nothing.
    ~WebEngineSignInSurface() override
    {
        // The view before its page, the page before its profile.
        delete m_view.data();
        delete m_page.data();
        delete m_profile.data();
    }

    QWidget *widget() const override { return m_view.data(); }
    QWebEngineView *view() const override { return m_view.data(); }
    void load(const QUrl &url) override
    {
        if (m_view)
            m_view->load(url);
    }
    bool isFormReply() const override { return m_page && m_page->isFormReply(); }
    // 1.0 is the neutral zoom, returned once the view is gone.
    qreal zoomFactor() const override { return m_view ? m_view->zoomFactor() : 1.0; }
    void setZoomFactor(qreal zoom) override
    {
        if (m_view)
            m_view->setZoomFactor(zoom);
    }
    void runScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        if (!m_page)
            return;
        // The script runs in the page's own script world; the overload without a callback is used
        // when no result is wanted.
        if (done)
            m_page->runJavaScript(script, SignInWebPage::scriptWorld(), done);
        else
            m_page->runJavaScript(script, SignInWebPage::scriptWorld());
    }
    QString submittedButtonScript() const override { return SignInWebPage::submittedButtonScript(); }

private:
    QPointer<QWebEngineProfile> m_profile;
    QPointer<SignInWebPage> m_page;
    QPointer<QWebEngineView> m_view;
};

} // namespace

// Exported with C linkage so the module's factory can be found by name after loading; ownership of
// the new surface passes to the caller.
extern "C" Q_DECL_EXPORT SignInWebSurface *quillpost_create_sign_in_surface(
    const QUrl &serviceUrl, QWidget *parent, SignInWebSurface::Events events)
{
    return new WebEngineSignInSurface(serviceUrl, parent, events);
}
