#pragma once

#if QUILLPOST_HAS_WEBENGINE

#include <QList>
#include <QSet>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineCertificateError;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// The page of the sign-in screen. It keeps to the service's own pages: a
// link elsewhere opens in the system browser, any other load elsewhere is
// refused. It also notices the form being sent with the Deny button, which a
// navigation request does not show (its POST body is not passed on): a
// script of its own, in a world the page's scripts cannot reach, reads the
// submitted form and, for a deny, stops it and reports through a navigation
// to a one-off marker address on the service, refused here.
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
    // Certificates that the service may present besides those the system
    // trusts (a self-signed test service, say).
    void setTrustedCertificates(const QList<QSslCertificate> &certificates);

signals:
    // A page the engine goes on to show starts, or has finished (ok false
    // for an error page).
    void pageLoadStarted();
    void pageLoadFinished(bool ok);
    // A load that had started was refused; the page shown stays.
    void pageLoadRefused();
    // The form was being sent with "cancel=Deny" in its body; it was stopped.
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
    void handleCertificateError(const QWebEngineCertificateError &error);
    void handleLoading(const QWebEngineLoadingInfo &info);

    QUrl m_service;
    QUrl m_denyMarker;
    QList<QSslCertificate> m_trusted;
    QSet<QUrl> m_refused;
};

#endif
