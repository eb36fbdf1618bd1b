#pragma once

#include "QueryString.h"
#include "ServiceTypes.h"

#include <QByteArray>
#include <QHash>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class ServiceClientDelegate;
class ServiceConnection;

// The service's REST client: turns one operation into one HTTP request,
// keeps the request until it ends and reports the outcome to its delegate
// on the main thread. Unsigned, or with HTTP Basic authentication when a
// user name and password are set. Each operation returns the identifier
// of the request it started, or an empty string when it sent nothing.
class ServiceClient : public QObject
{
    Q_OBJECT

public:
    explicit ServiceClient(ServiceClientDelegate *delegate, QObject *parent = nullptr);
    // Stops every request under way; the delegate hears nothing more.
    ~ServiceClient() override;

    ServiceClientDelegate *delegate() const { return m_delegate; }
    // Another owner for the requests under way, for a screen that goes before
    // a request it sent has ended; null: nobody hears of them.
    void setDelegate(ServiceClientDelegate *delegate) { m_delegate = delegate; }

    // Settings.
    void setUsername(const QString &username, const QString &password);
    const QString &username() const { return m_username; }
    const QString &password() const { return m_password; }
    // An empty host restores the configured one.
    void setAPIDomain(const QString &domain);
    const QString &APIDomain() const { return m_APIDomain; }
    void setSearchDomain(const QString &domain);
    const QString &searchDomain() const { return m_searchDomain; }
    void setClientName(const QString &name, const QString &version, const QString &url, const QString &token);
    const QString &clientName() const { return m_clientName; }
    const QString &clientVersion() const { return m_clientVersion; }
    const QString &clientURL() const { return m_clientURL; }
    const QString &clientSourceToken() const { return m_clientSourceToken; }
    void setUsesSecureConnection(bool secure) { m_secureConnection = secure; }
    bool usesSecureConnection() const { return m_secureConnection; }
    void setClearsCookies(bool clears) { m_clearsCookies = clears; }
    bool clearsCookies() const { return m_clearsCookies; }
    // Bit 0: all records of a reply at once; bit 1: also each record alone.
    void setDeliveryOptions(int options) { m_deliveryOptions = options; }
    int deliveryOptions() const { return m_deliveryOptions; }
    // Inactivity limit of each request, in milliseconds.
    void setTimeoutInterval(int milliseconds) { m_timeoutInterval = milliseconds; }
    int timeoutInterval() const { return m_timeoutInterval; }

    // Requests under way.
    int numberOfConnections() const { return int(m_connections.size()); }
    QStringList connectionIdentifiers() const { return m_connections.keys(); }
    // Cancels one request and reports connectionFinished() for it.
    void closeConnection(const QString &identifier);
    // Cancels every request, with no callback.
    void closeAllConnections();

    // Timelines and statuses.
    QString getPublicTimeline();
    // The public entries older than maxId + 1 (0: the newest), count of them.
    QString getPublicTimeline(qint64 maxId, int count);
    QString getFollowedTimelineSinceID(qint64 sinceId, qint64 maxId, int page, int count);
    QString getFollowedTimelineSinceID(qint64 sinceId, int page, int count);
    QString getRepliesSinceID(qint64 sinceId, qint64 maxId, int page, int count);
    QString getRepliesSinceID(qint64 sinceId, int page, int count);
    QString getUserTimelineFor(const QString &user, qint64 sinceId, qint64 maxId, int page, int count);
    // The page is not passed on.
    QString getUserTimelineFor(const QString &user, qint64 sinceId, int page, int count);
    QString getFavoriteUpdatesFor(const QString &user, int page);
    QString getUpdate(qint64 statusId);
    QString sendUpdate(const QString &text);
    QString sendUpdate(const QString &text, qint64 inReplyTo);
    QString sendUpdate(const QString &text, qint64 inReplyTo, double latitude, double longitude);
    QString deleteUpdate(qint64 statusId);
    QString markUpdate(qint64 statusId, bool favorite);

    // Direct messages.
    QString getDirectMessagesSinceID(qint64 sinceId, qint64 maxId, int page, int count);
    QString getSentDirectMessagesSinceID(qint64 sinceId, qint64 maxId, int page, int count);
    QString sendDirectMessage(const QString &text, const QString &recipient);

    // Users, friendships and blocks.
    QString getUserInformationFor(const QString &user);
    // The signed-in user, as the service knows the credentials sent.
    QString verifyCredentials();
    QString getRecentlyUpdatedFriendsFor(const QString &user, const QString &cursor);
    QString getFollowersIncludingCurrentStatus(bool includeStatus, const QString &user, const QString &cursor);
    // One page of a user's friends or followers by the service's cursor (-1:
    // the first page), read as a paged listing: the users, then a record
    // with "next_cursor" (0 after the last page).
    QString getRelationsPage(bool followers, const QString &user, qint64 cursor);
    QString enableUpdatesFor(const QString &user);
    QString disableUpdatesFor(const QString &user);
    QString block(const QString &user);
    QString unblock(const QString &user);
    QString updateProfile(const QString &value, const QString &field);

    // Lists.
    QString getListsOf(const QString &owner);
    QString getSubscriptionListsOf(const QString &user);
    QString showListID(qint64 listId, const QString &owner, qint64 sinceId, int page, int count);
    QString createList(const QString &name, const QString &mode, const QString &description);
    QString deleteListOf(const QString &owner, qint64 listId);
    QString addUser(qint64 userId, const QString &list, const QString &owner);
    QString subscribeTheList(qint64 listId, const QString &owner);
    QString unsubscribeListOf(const QString &owner, qint64 listId);

    // Search and trends.
    QString getSearchResultsForQuery(const QString &query, qint64 sinceId, int page, int count, const QString &geocode);
    QString getSearchResultsForQuery(const QString &query, qint64 sinceId, int page, int count);
    QString getCurrentTrends();

    // The process-wide network access of the clients (main thread).
    static QNetworkAccessManager *network();

    // An operation's path ("statuses/mentions.json") under the configured
    // root for its kind: search and trends under the search root, the rest
    // under the API root.
    static QString rootedPath(const QString &path, ServiceRequestType requestType);

protected:
    // The request core: forms the request (see formRequest), starts it and
    // returns its identifier, or an empty string when none could be formed.
    // The path is relative to the service's root (rootedPath). An empty
    // method means GET; a null body means none.
    QString sendRequestWithMethod(const QString &method, const QString &path, const ServiceParameters &queryParameters,
        const QString &body, ServiceRequestType requestType, ServiceResponseType responseType);

    struct PreparedRequest
    {
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;
        bool hasBody = false;
    };

    virtual std::optional<PreparedRequest> formRequest(const QString &method, const QString &path,
        const ServiceParameters &queryParameters, const QString &body, ServiceRequestType requestType) const;

    // The parts every kind of client shares: always-reload, no cookies,
    // time-out, the client headers and the TLS trust settings.
    QNetworkRequest baseRequest(const QUrl &url) const;
    // The POST body: the given body (or none), then "source" when wanted.
    QByteArray postBody(const QString &body, bool withSource) const;
    QString apiScheme() const;
    // A URL from text, or nothing when the text is not a valid URL.
    static std::optional<QUrl> urlFromText(const QString &text);
    static QByteArray methodOrGet(const QString &method);
    // Search and trends go to the search host (from the plain client).
    static bool isSearchRequest(ServiceRequestType requestType);

    ServiceClientDelegate *m_delegate = nullptr;
    QString m_username;
    QString m_password;
    int m_timeoutInterval = 25000;

private:
    void onHeadReceived(ServiceConnection *connection, int status);
    void onCompleted(ServiceConnection *connection);
    void onFailed(ServiceConnection *connection, const ServiceError &error);
    void deliverRecords(ServiceResponseType responseType, const QVariantList &records, const QString &identifier);
    bool isRegistered(const ServiceConnection *connection, const QString &identifier) const;
    // Forgets a request and reports connectionFinished() for it, unless the
    // owner ended it already from a callback.
    void endConnection(ServiceConnection *connection, const QString &identifier);
    void dispose(ServiceConnection *connection);

    friend class ServiceDispatchScope;

    QHash<QString, ServiceConnection *> m_connections;
    QString m_clientName;
    QString m_clientVersion;
    QString m_clientURL;
    QString m_clientSourceToken;
    QString m_APIDomain;
    QString m_searchDomain;
    bool m_secureConnection = true;
    bool m_clearsCookies = false;
    int m_deliveryOptions = 1;
    int m_dispatchDepth = 0;
};
