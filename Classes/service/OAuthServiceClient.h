#pragma once

#include "OAuthSigner.h"
#include "OAuthToken.h"
#include "ServiceClient.h"

#include <QNetworkRequest>
#include <QUrl>

class OAuthSignInDelegate;

// A client that signs every request with the account's OAuth access token
// (OAuth 1.0a, HMAC-SHA1) and carries the sign-in steps: request token,
// authorisation page, PIN, access token. The token data are asked of and
// handed to the owner through OAuthSignInDelegate: the one set with
// setSignInDelegate(), else the delegate itself when it implements it.
class OAuthServiceClient : public ServiceClient
{
    Q_OBJECT

public:
    explicit OAuthServiceClient(ServiceClientDelegate *delegate, QObject *parent = nullptr);

    void setSignInDelegate(OAuthSignInDelegate *signInDelegate) { m_signInDelegate = signInDelegate; }
    OAuthSignInDelegate *signInDelegate() const;

    // Both must be set before the first signed request.
    const QString &consumerKey() const { return m_consumerKey; }
    void setConsumerKey(const QString &key) { m_consumerKey = key; }
    const QString &consumerSecret() const { return m_consumerSecret; }
    void setConsumerSecret(const QString &secret) { m_consumerSecret = secret; }
    OAuthConsumer consumer() const;

    const QUrl &requestTokenURL() const { return m_requestTokenURL; }
    void setRequestTokenURL(const QUrl &url) { m_requestTokenURL = url; }
    const QUrl &accessTokenURL() const { return m_accessTokenURL; }
    void setAccessTokenURL(const QUrl &url) { m_accessTokenURL = url; }
    const QUrl &authorizeURL() const { return m_authorizeURL; }
    void setAuthorizeURL(const QUrl &url) { m_authorizeURL = url; }

    const QString &pin() const { return m_pin; }
    // A non-empty PIN is also attached to both tokens as the verifier.
    void setPin(const QString &pin);

    const OAuthToken &requestToken() const { return m_requestToken; }
    const OAuthToken &accessToken() const { return m_accessToken; }

    // Sign-in. The two token requests wait for their reply (or the time-out)
    // in a local event loop that leaves user input queued.
    void requestRequestToken();
    // The unsigned page request that lets the user authorise the application.
    QNetworkRequest authorizeURLRequest() const;
    // How an access-token exchange ended.
    enum class AccessTokenResult {
        Stored, // a token and its secret came, and the owner's cache now holds them
        NotStored, // they came, but the owner's cache did not take them
        NoToken, // the service gave none (refused, failed, or a reply without both)
    };
    // Trades the request token and PIN for the access token. Any reply with
    // both a token and a secret is cached through the owner, under the
    // screen name the reply names or, where it names none, under the
    // client's user name (the account being signed in).
    AccessTokenResult requestAccessToken();
    // True when an access token is held or can be loaded from the owner's
    // cache.
    bool isAuthorized();
    // Forgets the access token and the owner's cached copy.
    void clearAccessToken();

    // The "screen_name" of a token reply body as it stands; a null string
    // when there is none.
    static QString extractUsernameFromHTTPBody(const QString &body);

protected:
    std::optional<PreparedRequest> formRequest(const QString &method, const QString &path,
        const ServiceParameters &queryParameters, const QString &body, ServiceRequestType requestType) const override;

    // Adds the time-out and the signature to a request whose URL and body
    // are final.
    PreparedRequest signedRequest(
        const QUrl &url, const QByteArray &method, const QByteArray &body, bool hasBody) const;

private:
    struct TokenReply
    {
        int status = 0;
        QByteArray body;
    };
    // Sends a signed POST for a token and waits for it. Nothing when the
    // transport failed (the owner has been told) or the client went away.
    std::optional<TokenReply> fetchToken(const QUrl &url, const OAuthToken &token, const ServiceParameters &extra);

    OAuthSignInDelegate *m_signInDelegate = nullptr;
    QString m_consumerSecret;
    QString m_consumerKey;
    QUrl m_requestTokenURL;
    QUrl m_accessTokenURL;
    QUrl m_authorizeURL;
    QString m_pin;
    OAuthToken m_requestToken;
    OAuthToken m_accessToken;
};
