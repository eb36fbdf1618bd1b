#pragma once

#if QUILLPOST_HAS_WEBENGINE

#include <QSet>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineCertificateError;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// The page of the sign-in screen. It keeps to the service's own pages: a
// link elsewhere opens in the system browser, any other load elsewhere is
// refused. It also notices the form being sent with its cancel button
// (named "cancel" or "deny", whatever it says), which a navigation request
// does not show (its POST body is not passed on): a script of its own, in a
// world the page's scripts cannot reach, watches the form being submitted
// and, for a cancel, stops it and reports through a navigation to a one-off
// marker address on the service, refused here. For any other submission it
// notes the button in the window's name, where the next page's check reads
// it (submittedButtonScript()).
//
// The engine reports the start and the end of a load it then refuses; those
// never showed anything and are not passed on as pages.
class SignInWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // serviceUrl: any address of the service; its scheme, host and port
    // bound the pages shown.
    SignInWebPage(QUrl serviceUrl, QWebEngineProfile *profile, QObject *parent = nullptr);

    // Scripts of the sign-in run in their own world, apart from the page's.
    static quint32 scriptWorld();

    bool isServiceUrl(const QUrl &url) const;
    // Whether the page shown (or loading) is the service's answer to a
    // submitted form.
    bool isFormReply() const { return m_formReply; }
    // A script that returns the name (or id, or text) of the button the
    // form was last submitted with, "" when none was seen, and forgets it.
    static QString submittedButtonScript();

signals:
    // A page the engine goes on to show starts, or has finished (ok false
    // for an error page).
    void pageLoadStarted();
    void pageLoadFinished(bool ok);
    // A load that had started was refused; the page shown stays.
    void pageLoadRefused();
    // The form was being sent with its cancel button; it was stopped.
    void denySubmitted();
    // The user started a load (link, form, reload, back).
    void userNavigationStarted();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // The page's console is the service's business, not the log's.
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber, const QString &sourceID) override;

private:
    void installDenyWatch();
    void handleCertificateError(const QWebEngineCertificateError &error) const;
    void handleLoading(const QWebEngineLoadingInfo &info);

    QUrl m_service;
    QUrl m_denyMarker;
    QSet<QUrl> m_refused;
    bool m_formReply = false;
};

#endif
