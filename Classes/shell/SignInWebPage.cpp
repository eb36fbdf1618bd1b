#include "SignInWebPage.h"

#include "LoggingCategories.h"
#include "TrustedTls.h"
#if QUILLPOST_HAS_WEBENGINE

#include <QDebug>
#include <QDesktopServices>
#include <QUuid>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <utility>

namespace {

// Runs before the page's own scripts and listens in the capture phase, so a
// submission is seen before anything on the page can act on it. The form's
// cancel button is known by its name, whatever its text ("Deny", "Cancel").
const char kDenyWatch[] = R"JS(
(function () {
  var marker = '@MARKER@';
  document.addEventListener('submit', function (event) {
    var form = event.target;
    if (!form || (form.method || '').toLowerCase() !== 'post')
      return;
    var button = event.submitter;
    var name = button && button.name ? button.name.toLowerCase() : '';
    if (name !== 'cancel' && name !== 'deny') {
      window.name = '@KEY@' + (button ? (button.name || button.id || button.value || '') : '');
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    window.location.href = marker;
  }, true);
})();
)JS";

// Where the watch notes the button of a submission: the window's name lasts
// from the form's page to the service's answer.
const char kSubmittedKey[] = "quillpost-submitted:";

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

SignInWebPage::SignInWebPage(QUrl serviceUrl, QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_service(std::move(serviceUrl))
{
    // A fresh marker per page, which the service's own scripts cannot guess.
    // It lies on the service so that the engine asks about it like any
    // other load (addresses of unknown schemes are dropped before that).
    m_denyMarker = m_service.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    m_denyMarker.setPath(
        QStringLiteral("/quillpost-sign-in-denied/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    installDenyWatch();
    connect(this, &QWebEnginePage::certificateError, this, &SignInWebPage::handleCertificateError);
    connect(this, &QWebEnginePage::loadingChanged, this, &SignInWebPage::handleLoading);
}

quint32 SignInWebPage::scriptWorld()
{
    return QWebEngineScript::ApplicationWorld;
}

void SignInWebPage::installDenyWatch()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("quillpost-deny-watch"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(scriptWorld());
    script.setRunsOnSubFrames(false);
    // The marker is a UUID address: nothing in it needs quoting.
    script.setSourceCode(QString::fromLatin1(kDenyWatch)
                             .replace(QLatin1String("@MARKER@"), m_denyMarker.toString(QUrl::FullyEncoded))
                             .replace(QLatin1String("@KEY@"), QLatin1String(kSubmittedKey)));
    scripts().insert(script);
}

QString SignInWebPage::submittedButtonScript()
{
    return QStringLiteral("(function () {"
                          "  var key = '%1';"
                          "  if (window.name.indexOf(key) !== 0)"
                          "    return '';"
                          "  var button = window.name.substring(key.length);"
                          "  window.name = '';"
                          "  return button;"
                          "})()")
        .arg(QLatin1String(kSubmittedKey));
}

bool SignInWebPage::isServiceUrl(const QUrl &url) const
{
    return url.isValid() && url.scheme() == m_service.scheme()
        && url.host().compare(m_service.host(), Qt::CaseInsensitive) == 0
        && effectivePort(url) == effectivePort(m_service);
}

bool SignInWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (url == m_denyMarker) {
        if (isMainFrame) {
            m_refused.insert(url);
            emit denySubmitted();
        }
        return false;
    }
    if (!isServiceUrl(url)) {
        if (isMainFrame)
            m_refused.insert(url);
        // Links to elsewhere (help, terms) are the user's to follow, but
        // not inside the window that asks for the password.
        const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
        if (isMainFrame && type == NavigationTypeLinkClicked && web)
            QDesktopServices::openUrl(url);
        else
            qCInfo(lcShell, "Sign-in page: a load outside the service was refused");
        return false;
    }
    if (isMainFrame && type != NavigationTypeRedirect)
        m_formReply = type == NavigationTypeFormSubmitted;
    if (isMainFrame && type != NavigationTypeOther && type != NavigationTypeTyped && type != NavigationTypeRedirect)
        emit userNavigationStarted();
    return true;
}

void SignInWebPage::handleLoading(const QWebEngineLoadingInfo &info)
{
    const bool refused = m_refused.contains(info.url());
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A refused load is only known as such later.
        emit pageLoadStarted();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        if (refused) {
            m_refused.remove(info.url());
            emit pageLoadRefused();
        } else {
            emit pageLoadFinished(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
        }
        break;
    }
}

void SignInWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) {}

void SignInWebPage::handleCertificateError(const QWebEngineCertificateError &error) const
{
    // The engine knows only the system's certificates. The service's page is
    // shown when the service's clients would accept its certificate: a chain
    // up to one the system or the configured CA file trusts, made for the
    // service's host name.
    QWebEngineCertificateError pending = error;
    if (pending.isOverridable() && isServiceUrl(pending.url())) {
        QList<QSslCertificate> chain = pending.certificateChain();
        // A root the server sends along proves nothing: it must be trusted here.
        if (chain.size() > 1 && chain.constLast().isSelfSigned())
            chain.removeLast();
        const QList<QSslError> errors = TrustedTls::verify(chain, pending.url().host());
        if (errors.isEmpty()) {
            pending.acceptCertificate();
            return;
        }
        qCWarning(lcShell, "Sign-in page: the service's certificate is not trusted (%s)",
            qPrintable(errors.constFirst().errorString()));
    } else {
        qCWarning(
            lcShell, "Sign-in page: the service's certificate is not trusted (%s)", qPrintable(pending.description()));
    }
    pending.rejectCertificate();
}

#endif
