// The web engine's side of the in-app browser, built as the module
// "quillpost_browser_web" and loaded only when a page opens.

#include "BrowserWebSurface.h"

#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

class WebEngineBrowserSurface : public BrowserWebSurface
{
public:
    WebEngineBrowserSurface(QWidget *parent, Events events)
    {
        // No storage name: an off-the-record profile, whose cache and
        // cookies live in memory only and go with this page.
        m_profile = new QWebEngineProfile(parent);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setHttpCacheMaximumSize(1);
        m_view = new QWebEngineView(parent);
        m_view->setPage(new QWebEnginePage(m_profile, m_view));
        if (events.loadStarted)
            QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, events.loadStarted);
        if (events.loadFinished)
            QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, events.loadFinished);
        if (events.urlChanged)
            QObject::connect(m_view, &QWebEngineView::urlChanged, m_view, [changed = events.urlChanged] { changed(); });
        if (events.titleChanged)
            QObject::connect(m_view, &QWebEngineView::titleChanged, m_view, events.titleChanged);
    }

    ~WebEngineBrowserSurface() override
    {
        // The page must go before the profile it was made with.
        delete m_view.data();
        delete m_profile.data();
    }

    QWidget *widget() const override { return m_view.data(); }
    QWebEngineView *view() const override { return m_view.data(); }
    void load(const QUrl &address) override
    {
        if (m_view)
            m_view->load(address);
    }
    QUrl url() const override { return m_view ? m_view->url() : QUrl(); }
    bool canGoBack() const override { return m_view && m_view->history()->canGoBack(); }
    bool canGoForward() const override { return m_view && m_view->history()->canGoForward(); }
    void back() override
    {
        if (m_view)
            m_view->back();
    }
    void forward() override
    {
        if (m_view)
            m_view->forward();
    }
    void stop() override
    {
        if (m_view)
            m_view->stop();
    }
    void reload() override
    {
        if (m_view)
            m_view->reload();
    }
    void clearHttpCache() override
    {
        if (m_profile)
            m_profile->clearHttpCache();
    }

private:
    QPointer<QWebEngineProfile> m_profile;
    QPointer<QWebEngineView> m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT BrowserWebSurface *quillpost_create_browser_surface(
    QWidget *parent, BrowserWebSurface::Events events)
{
    return new WebEngineBrowserSurface(parent, std::move(events));
}
