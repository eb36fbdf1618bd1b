#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWebEngineView;
class QWidget;

// The sign-in screen's web page, seen from the screen: the web engine lives
// in a module of its own ("quillpost_signin_web"), loaded the first time a
// sign-in shows a page, so that a start without a sign-in never maps the
// engine's libraries. The module resolves what it uses of ours against the
// program that loads it.
class SignInWebSurface
{
public:
    // What the page reports (each may be left empty).
    struct Events
    {
        // A page the engine goes on to show starts, or has finished (ok
        // false for an error page).
        std::function<void()> loadStarted;
        std::function<void(bool ok)> loadFinished;
        // A load that had started was refused; the page shown stays.
        std::function<void()> loadRefused;
        // The form was being sent with its cancel button; it was stopped.
        std::function<void()> denySubmitted;
        // The user started a load (link, form, reload, back).
        std::function<void()> userNavigationStarted;
        // The page's process ended abnormally.
        std::function<void()> pageProcessFailed;
    };

    virtual ~SignInWebSurface() = default;

    // The view, a child of the parent given to create().
    virtual QWidget *widget() const = 0;
    virtual QWebEngineView *view() const = 0;
    virtual void load(const QUrl &url) = 0;
    // Whether the page shown (or loading) is the service's answer to a
    // submitted form.
    virtual bool isFormReply() const = 0;
    virtual qreal zoomFactor() const = 0;
    virtual void setZoomFactor(qreal zoom) = 0;
    // Runs a script in the sign-in's own script world.
    virtual void runScript(const QString &script, std::function<void(const QVariant &)> done) = 0;
    // A script that returns the button the form was last submitted with.
    virtual QString submittedButtonScript() const = 0;

    // A page bound to the service of serviceUrl, in a private profile; null
    // (and why) when the module cannot be loaded.
    static std::unique_ptr<SignInWebSurface> create(
        const QUrl &serviceUrl, QWidget *parent, Events events, QString *why = nullptr);
    // Whether the module has been loaded into this process.
    static bool moduleLoaded();
};

// The module's one entry point.
using SignInWebSurfaceFactory
    = SignInWebSurface *(*)(const QUrl &serviceUrl, QWidget *parent, SignInWebSurface::Events events);
