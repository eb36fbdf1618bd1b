/*
 * Signs service requests and runs the PIN-based sign-in. formRequest builds the URL and body, and
 * signedRequest attaches the OAuth header. Sign-in runs requestRequestToken, then the
 * authorisation page, setPin and requestAccessToken, with each token step sending a blocking POST
 * through fetchToken. The access token lives in m_accessToken and in the owner's cache keyed by
 * m_username.
 */
#include "OAuthServiceClient.h"

#include "AppConfig.h"
#include "OAuthSignInDelegate.h"
#include "ServiceClientDelegate.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Milliseconds, stored in m_timeoutInterval, which bounds the wait for each token reply.
constexpr int kSigningTimeout = 10000;

// The token steps and the authorisation page lie under the OAuth root.
QUrl oauthUrl(const QString &scheme, const QString &endpoint)
{
    const AppConfig &config = AppConfig::current();
    const QString path = config.oauthRoot.isEmpty() ? endpoint : config.oauthRoot + QLatin1Char('/') + endpoint;
    return QUrl(QStringLiteral("%1://%2/%3").arg(scheme, config.apiHost, path));
}

} // namespace

OAuthServiceClient::OAuthServiceClient(ServiceClientDelegate *delegate, QObject *parent)
    : ServiceClient(delegate, parent)
{
    m_timeoutInterval = kSigningTimeout;
    // Token exchanges carry secrets: they follow the secure-connection setting.
    const QString scheme = apiScheme();
    m_requestTokenURL = oauthUrl(scheme, QStringLiteral("request_token"));
    m_accessTokenURL = oauthUrl(scheme, QStringLiteral("access_token"));
    m_authorizeURL = oauthUrl(scheme, QStringLiteral("authorize"));
}

OAuthSignInDelegate *OAuthServiceClient::signInDelegate() const
{
    if (m_signInDelegate)
        return m_signInDelegate;
    // The explicitly set delegate wins; otherwise the general delegate is used only if it also
    // implements the sign-in interface, else null.
    return dynamic_cast<OAuthSignInDelegate *>(m_delegate);
}

OAuthConsumer OAuthServiceClient::consumer() const
{
    // Q_ASSERT_X is compiled out of release builds, where empty values reach the signature
    // unchecked.
    Q_ASSERT_X(!m_consumerKey.isEmpty() && !m_consumerSecret.isEmpty(), "OAuthServiceClient::consumer",
        "consumer key and secret must be set");
    return OAuthConsumer{m_consumerKey, m_consumerSecret};
}

void OAuthServiceClient::setPin(const QString &pin)
{
    m_pin = pin;
    // An empty PIN clears m_pin but leaves any verifier already on the tokens.
    if (!pin.isEmpty()) {
        m_accessToken.setPin(pin);
        m_requestToken.setPin(pin);
    }
}

ServiceClient::PreparedRequest OAuthServiceClient::signedRequest(
    const QUrl &url, const QByteArray &method, const QByteArray &body, bool hasBody) const
{
    PreparedRequest prepared;
    prepared.request = baseRequest(url);
    prepared.method = method;
    prepared.body = body;
    prepared.hasBody = hasBody;
    // The content type is set only with a body, and only then do the body's form parameters enter
    // the signature.
    if (hasBody)
        prepared.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    prepared.request.setRawHeader("Authorization",
        OAuthSigner::authorizationHeader(method, url, hasBody ? body : QByteArray(), consumer(), m_accessToken));
    return prepared;
}

std::optional<ServiceClient::PreparedRequest> OAuthServiceClient::formRequest(const QString &method,
    const QString &path, const ServiceParameters &queryParameters, const QString &body,
    ServiceRequestType requestType) const
{
    const QByteArray verb = methodOrGet(method);
    const bool post = verb == "POST";
    ServiceParameters query = queryParameters;
    QString form = body;
    // Example: a POST with query {status=hi} and no body sends the body "status=hi" on a bare
    // path; when a body is already given, the query parameters are dropped.
    if (post && AppConfig::current().signedPostParameters == AppConfig::SignedPostParameters::BodyOnly) {
        // Each parameter travels once, in the body: a service that merges
        // query and body by name then signs what the client signed.
        if (form.isNull() && !query.isEmpty())
            form = QueryString::build({}, query, false);
        query.clear();
    }
    const QString fullPath = QueryString::build(rootedPath(path, requestType), query, true);
    const auto url = urlFromText(QStringLiteral("%1://%2/%3").arg(apiScheme(), APIDomain(), fullPath));
    if (!url)
        return std::nullopt;
    return signedRequest(*url, verb, post ? postBody(form, true) : QByteArray(), post);
}

// ---------------------------------------------------------------------------
// Token steps

std::optional<OAuthServiceClient::TokenReply> OAuthServiceClient::fetchToken(
    const QUrl &url, const OAuthToken &token, const ServiceParameters &extra)
{
    QNetworkRequest request = baseRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    // The extra parameters are signed and sent in the header only; the POST body stays empty.
    request.setRawHeader(
        "Authorization", OAuthSigner::authorizationHeader("POST", url, QByteArray(), consumer(), token, extra));

    // The local event loop below can run any queued code, including code that deletes this client,
    // so a guard is checked after it.
    QPointer<OAuthServiceClient> guard(this);
    QPointer<QNetworkReply> reply = network()->post(request, QByteArray());
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // On the deadline the reply is aborted, which finishes it and so ends the loop.
    connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(m_timeoutInterval);
    // A reply that had already finished would never signal the loop, so the wait is skipped.
    if (reply->isRunning())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    // Whatever else ran meanwhile may have destroyed this client.
    if (!guard) {
        if (reply)
            reply->deleteLater();
        return std::nullopt;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError networkError = reply->error();
    const QString errorString = reply->errorString();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();

    // Any HTTP status, 401 included, counts as a reply, and the callers reject 400 and above. Only
    // a failure with no status, such as the deadline abort, is reported to the owner.
    if (status > 0)
        return TokenReply{status, body};
    if (networkError != QNetworkReply::NoError) {
        ServiceError error{QStringLiteral("QNetworkReply"), int(networkError), {}};
        error.details.insert(QStringLiteral("errorMessage"), errorString);
        if (OAuthSignInDelegate *owner = signInDelegate())
            owner->twitterOAuthConnectionFailedWithData(error);
    }
    return std::nullopt;
}

void OAuthServiceClient::requestRequestToken()
{
    // "oob": the service shows the PIN instead of calling back.
    const auto reply
        = fetchToken(m_requestTokenURL, OAuthToken(), {{QStringLiteral("oauth_callback"), QStringLiteral("oob")}});
    // On any failure the previous request token stays as it was.
    if (!reply || reply->status >= 400 || reply->body.isEmpty())
        return;
    m_requestToken = OAuthToken::fromHttpBody(QString::fromUtf8(reply->body));
    // A PIN set earlier is attached to the new token as its verifier.
    if (!m_pin.isEmpty())
        m_requestToken.setPin(m_pin);
}

QNetworkRequest OAuthServiceClient::authorizeURLRequest() const
{
    QUrl url = m_authorizeURL;
    // The token is the only query, replacing any the authorise URL had; the request is unsigned
    // and only borrows the base request's TLS settings.
    url.setQuery(QStringLiteral("oauth_token=") + QueryString::encode(m_requestToken.key()));
    QNetworkRequest request(url);
    request.setSslConfiguration(baseRequest(url).sslConfiguration());
    return request;
}

OAuthServiceClient::AccessTokenResult OAuthServiceClient::requestAccessToken()
{
    const auto reply = fetchToken(m_accessTokenURL, m_requestToken, {});
    if (!reply || reply->status >= 400 || reply->body.isEmpty())
        return AccessTokenResult::NoToken;
    QString data = QString::fromUtf8(reply->body);
    // Example: the reply "oauth_token=a&oauth_token_secret=b" with PIN 1234 becomes
    // "…&oauth_verifier=1234", so the token and the cached data carry the verifier.
    if (!m_pin.isEmpty() && !data.contains(QLatin1String("oauth_verifier")))
        data += QStringLiteral("&oauth_verifier=") + m_pin;
    const OAuthToken token = OAuthToken::fromHttpBody(data);
    if (!token.isValid())
        return AccessTokenResult::NoToken;
    // Some services leave the screen name out of the reply: the token is
    // then the account's that is being signed in.
    const QString screenName = extractUsernameFromHTTPBody(data);
    // Without a screen name the current m_username stays the cache key.
    if (!screenName.isEmpty()) {
        m_username = screenName;
        m_password.clear();
    }
    m_accessToken = token;
    OAuthSignInDelegate *owner = signInDelegate();
    if (!owner)
        return AccessTokenResult::NotStored;
    owner->storeCachedTwitterOAuthData(data, m_username);
    // The cache is asked back: a store that could not write keeps nothing.
    return owner->cachedTwitterOAuthDataForUsername(m_username) == data ? AccessTokenResult::Stored
                                                                        : AccessTokenResult::NotStored;
}

bool OAuthServiceClient::isAuthorized()
{
    if (m_accessToken.isValid())
        return true;
    OAuthSignInDelegate *owner = signInDelegate();
    const QString cached = owner ? owner->cachedTwitterOAuthDataForUsername(m_username) : QString();
    if (!cached.isEmpty()) {
        m_accessToken = OAuthToken::fromHttpBody(cached);
        // The cached data's screen name replaces m_username, becoming a null string when the data
        // names none.
        m_username = extractUsernameFromHTTPBody(cached);
        m_password.clear();
        if (m_accessToken.isValid())
            return true;
    }
    m_accessToken = OAuthToken();
    return false;
}

void OAuthServiceClient::clearAccessToken()
{
    // An empty text under the current user name asks the owner to forget; the request token is
    // kept.
    if (OAuthSignInDelegate *owner = signInDelegate())
        owner->storeCachedTwitterOAuthData(QString(), m_username);
    m_accessToken = OAuthToken();
}

QString OAuthServiceClient::extractUsernameFromHTTPBody(const QString &body)
{
    if (body.isNull())
        return QString();
    // Splits on '&', then on '='; a piece with a second '=' is skipped, and values are not
    // percent-decoded. Example: "oauth_token=a&screen_name=bob" gives "bob".
    for (const QString &piece : body.split(QLatin1Char('&'))) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() == 2 && parts.at(0) == QLatin1String("screen_name"))
            return parts.at(1).isNull() ? QStringLiteral("") : parts.at(1);
    }
    return QString();
}
