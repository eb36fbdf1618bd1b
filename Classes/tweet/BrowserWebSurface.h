#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWebEngineView;
class QWidget;

// The in-app browser's page, seen from its screen: the web engine lives in
// the module "quillpost_browser_web", loaded the first time a page opens
// (see WebModule), so that a start never maps the engine's libraries.
class BrowserWebSurface
{
public:
    // What the page reports (each may be left empty).
    struct Events
    {
        std::function<void()> loadStarted;
        std::function<void(bool ok)> loadFinished;
        std::function<void()> urlChanged;
        std::function<void(const QString &title)> titleChanged;
    };

    virtual ~BrowserWebSurface() = default;

    // The view, a child of the parent given to create().
    virtual QWidget *widget() const = 0;
    virtual QWebEngineView *view() const = 0;
    virtual void load(const QUrl &address) = 0;
    virtual QUrl url() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void clearHttpCache() = 0;

    // A page in an off-the-record profile (cache and cookies in memory,
    // gone with the page); null (and why) when the module cannot be loaded.
    static std::unique_ptr<BrowserWebSurface> create(QWidget *parent, Events events, QString *why = nullptr);
    // Whether the module has been loaded into this process.
    static bool moduleLoaded();
};

// The module's one entry point.
using BrowserWebSurfaceFactory = BrowserWebSurface *(*)(QWidget *parent, BrowserWebSurface::Events events);
