/*
 * Forms requests to a status service's REST and search hosts, runs each as a ServiceConnection on
 * one network manager shared by every client, and reports outcomes to a ServiceClientDelegate
 * under the connection's identifier. Each operation builds a path and parameters and calls
 * sendRequestWithMethod, which returns that identifier, or an empty string when no request can be
 * formed. Connections stay in m_connections until one of the three signal handlers ends them.
 * Those handlers re-check after every delegate call that the client still exists and the
 * connection is still registered, because the delegate may close connections or destroy the
 * client. ServiceDispatchScope and dispose together defer freeing a connection while its own
 * signal is being handled.
 */
#include "ServiceClient.h"

#include "AppConfig.h"
#include "LoggingCategories.h"
#include "ReplyParser.h"
#include "ServiceClientDelegate.h"
#include "ServiceConnection.h"
#include "TrustedTls.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <algorithm>

// Counts how deep the client is inside its own reply handling, so that a
// client destroyed by its owner from a callback defers freeing the
// connection whose signal is still being delivered.
class ServiceDispatchScope
{
public:
    explicit ServiceDispatchScope(ServiceClient *client)
        : m_client(client)
    {
        // The depth counts nested handlers, so a handler entered from inside another one keeps
        // deletion deferred until the outermost one returns.
        ++client->m_dispatchDepth;
    }
    ~ServiceDispatchScope()
    {
        // If the client was destroyed during the handler, the guarded pointer is null and there is
        // nothing left to decrement.
        if (m_client)
            --m_client->m_dispatchDepth;
    }
    ServiceDispatchScope(const ServiceDispatchScope &) = delete;
    ServiceDispatchScope &operator=(const ServiceDispatchScope &) = delete;

private:
    QPointer<ServiceClient> m_client;
};

namespace {

const QString kClientName = QStringLiteral("Quillpost");
const QString kClientVersion = QStringLiteral("2.2");

// Screen names, list names and ids go into request paths as given; a value
// that could leave its path segment (or is empty) forms no request.
bool isPathSegment(const QString &value)
{
    // The dot segments are refused because they would move the request to another path level
    // rather than name a user or list.
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
        return false;
    // Each of these characters would end the segment, start a query or fragment, or begin an
    // escape, so "a/b" or "50%" form no request.
    return std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('%')
            || c == QLatin1Char('\\');
    });
}

// Texts are cut to their first 140 characters, without splitting a
// surrogate pair.
QString cutTo140(const QString &text)
{
    constexpr qsizetype limit = 140;
    if (text.size() <= limit)
        return text;
    qsizetype length = limit;
    // A 141-character text whose 140th unit is the high half of a pair is cut to 139 units, so a
    // lone surrogate is never sent.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

void addIfPositive(ServiceParameters &parameters, const char *name, qint64 value)
{
    // Zero and negative values mean "not given", so such a parameter is left out entirely rather
    // than sent as 0.
    if (value > 0)
        parameters.append({QString::fromLatin1(name), QString::number(value)});
}

ServiceParameters timelineParameters(qint64 sinceId, qint64 maxId, int page, int count)
{
    // Parameters keep the order since_id, max_id, page, count, each present only when positive.
    ServiceParameters parameters;
    addIfPositive(parameters, "since_id", sinceId);
    addIfPositive(parameters, "max_id", maxId);
    addIfPositive(parameters, "page", page);
    addIfPositive(parameters, "count", count);
    return parameters;
}

const QString kPost = QStringLiteral("POST");
const QString kDelete = QStringLiteral("DELETE");

QString jsonPath(const QString &format)
{
    // Fills the format's single placeholder, e.g. "favorites.%1" becomes "favorites.json".
    return format.arg(QStringLiteral("json"));
}

QPointer<QNetworkAccessManager> &sharedNetwork()
{
    // Holds one manager for all clients. The guarded pointer turns null once the manager is
    // deleted, so network() knows to make a new one.
    static QPointer<QNetworkAccessManager> shared;
    return shared;
}

// The manager's connection thread closes its sockets as it ends, and the TLS
// layer then looks for the application object: ended as a child of the
// application, the manager goes after that object has, and every exit
// printed a failed connect. A post routine ends it while the object is
// still there.
void deleteSharedNetwork()
{
    delete sharedNetwork().data();
}

} // namespace

ServiceClient::ServiceClient(ServiceClientDelegate *delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_clientName(kClientName)
    , m_clientVersion(kClientVersion)
    , m_clientURL(AppConfig::current().homePage)
    , m_clientSourceToken(kClientName)
    , m_APIDomain(AppConfig::current().apiHost)
    , m_searchDomain(AppConfig::current().searchHost)
    , m_secureConnection(AppConfig::current().secure)
{
}

ServiceClient::~ServiceClient()
{
    m_delegate = nullptr;
    closeAllConnections();
}

QNetworkAccessManager *ServiceClient::network()
{
    // After the post routine or anything else deletes the manager, the next call creates a new one
    // and registers the routine again.
    QPointer<QNetworkAccessManager> &shared = sharedNetwork();
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine(deleteSharedNetwork);
    }
    return shared;
}

void ServiceClient::setUsername(const QString &username, const QString &password)
{
    m_username = username;
    m_password = password;
    // When the client clears cookies, every cookie the shared jar holds for the API site is
    // dropped, so the new account does not reuse the old one's session.
    if (!m_clearsCookies)
        return;
    QNetworkCookieJar *jar = network()->cookieJar();
    const QUrl site(apiScheme() + QStringLiteral("://") + m_APIDomain);
    for (const QNetworkCookie &cookie : jar->cookiesForUrl(site))
        jar->deleteCookie(cookie);
}

void ServiceClient::setAPIDomain(const QString &domain)
{
    // An empty domain restores the configured host instead of leaving a URL with no host, which
    // urlFromText would refuse.
    m_APIDomain = domain.isEmpty() ? AppConfig::current().apiHost : domain;
}

void ServiceClient::setSearchDomain(const QString &domain)
{
    m_searchDomain = domain.isEmpty() ? AppConfig::current().searchHost : domain;
}

void ServiceClient::setClientName(const QString &name, const QString &version, const QString &url, const QString &token)
{
    m_clientName = name;
    m_clientVersion = version;
    m_clientURL = url;
    m_clientSourceToken = token;
}

QString ServiceClient::apiScheme() const
{
    return m_secureConnection ? QStringLiteral("https") : QStringLiteral("http");
}

// ---------------------------------------------------------------------------
// Connection bookkeeping

void ServiceClient::closeConnection(const QString &identifier)
{
    // Removing the entry first means handlers still running for this connection find it
    // unregistered and stop.
    ServiceConnection *connection = m_connections.take(identifier);
    if (!connection)
        return;
    dispose(connection);
    if (m_delegate)
        m_delegate->connectionFinished(identifier);
}

void ServiceClient::closeAllConnections()
{
    // The map is emptied before disposing, so no handler sees these connections as registered.
    // Unlike closeConnection, the delegate hears nothing.
    const auto connections = m_connections.values();
    m_connections.clear();
    for (ServiceConnection *connection : connections)
        dispose(connection);
}

void ServiceClient::dispose(ServiceConnection *connection)
{
    // Disconnecting first keeps cancel() from reaching this client's handlers with signals about a
    // connection being thrown away.
    connection->disconnect(this);
    connection->cancel();
    // While a reply's own signal is being handled the connection (and the
    // reply it owns) must outlive the handler.
    if (m_dispatchDepth > 0) {
        // The connection is detached from the client so that destroying the client does not delete
        // it before the deferred deletion runs.
        connection->setParent(nullptr);
        connection->deleteLater();
    } else {
        delete connection;
    }
}

bool ServiceClient::isRegistered(const ServiceConnection *connection, const QString &identifier) const
{
    // Matching the pointer, not just the identifier, stops a handler from acting on a newer
    // connection that was registered under the same identifier.
    return m_connections.value(identifier) == connection;
}

void ServiceClient::endConnection(ServiceConnection *connection, const QString &identifier)
{
    // A connection the delegate already closed, or that closeAllConnections took, is neither
    // disposed twice nor reported finished twice.
    if (!isRegistered(connection, identifier))
        return;
    m_connections.remove(identifier);
    dispose(connection);
    if (m_delegate)
        m_delegate->connectionFinished(identifier);
}

// ---------------------------------------------------------------------------
// Reply handling

void ServiceClient::onHeadReceived(ServiceConnection *connection, int status)
{
    const QString identifier = connection->identifier();
    const ServiceResponseType responseType = connection->responseType();
    // The guard turns null if a delegate callback destroys the client, after which no member may
    // be touched.
    QPointer<ServiceClient> guard(this);
    ServiceDispatchScope scope(this);

    // Any status from 400 up fails with error domain "HTTP" and the status as its code, e.g. 404
    // gives code 404.
    if (status >= 400) {
        if (m_delegate)
            m_delegate->requestFailed(identifier, ServiceError{QStringLiteral("HTTP"), status, {}});
    } else {
        // 304: nothing newer; the reply counts as parsed with no records.
        if (m_delegate)
            m_delegate->requestSucceeded(identifier);
        // The empty record list goes through deliverRecords to the receiver matching the response
        // type, so callers waiting for records still get a call.
        if (guard && isRegistered(connection, identifier))
            deliverRecords(responseType, {}, identifier);
    }
    if (guard)
        endConnection(connection, identifier);
}

void ServiceClient::onCompleted(ServiceConnection *connection)
{
    const QString identifier = connection->identifier();
    QPointer<ServiceClient> guard(this);
    ServiceDispatchScope scope(this);
    // A request is still open only while the client lives and this exact connection is registered
    // under its identifier.
    const auto stillOpen = [&] { return guard && isRegistered(connection, identifier); };

    if (m_delegate)
        m_delegate->requestSucceeded(identifier);
    if (!stillOpen())
        return;

    RecordAssembler::RecordCallback onRecord;
    // Bit value 2 of the delivery options streams each record to receivedObject as it is
    // assembled. The lambda captures by reference, so it is used only during parseReply.
    if (m_deliveryOptions & 2) {
        onRecord = [&](const QVariantMap &record) {
            if (guard && m_delegate)
                m_delegate->receivedObject(record, identifier);
        };
    }
    // Parsing happens after requestSucceeded, so the delegate can still close the connection and
    // skip the parse entirely.
    const ReplyParseResult result
        = parseReply(connection->data(), connection->requestType(), connection->responseType(), onRecord);
    if (!stillOpen())
        return;
    // A parse failure is reported after the success call already made, and records parsed before
    // it can still be delivered below.
    if (result.failure && m_delegate)
        m_delegate->requestFailed(identifier, *result.failure);
    if (!stillOpen())
        return;
    // Bit value 1 delivers the whole list at once. With neither bit set, the parse runs and only
    // failures are reported.
    if (m_deliveryOptions & 1)
        deliverRecords(connection->responseType(), result.records, identifier);
    if (guard)
        endConnection(connection, identifier);
}

void ServiceClient::onFailed(ServiceConnection *connection, const ServiceError &error)
{
    const QString identifier = connection->identifier();
    QPointer<ServiceClient> guard(this);
    ServiceDispatchScope scope(this);

    if (m_delegate)
        m_delegate->requestFailed(identifier, error);
    if (guard)
        endConnection(connection, identifier);
}

void ServiceClient::deliverRecords(
    ServiceResponseType responseType, const QVariantList &records, const QString &identifier)
{
    if (!m_delegate)
        return;
    // Each response type goes to one delegate method, e.g. both the cursored and plain user
    // responses reach userInfoReceived. Unlisted values deliver nothing.
    switch (responseType) {
    case ResponseStatuses:
    case ResponseStatus:
        m_delegate->statusesReceived(records, identifier);
        break;
    case ResponseUsers:
    case ResponseUser:
    case ResponseCursoredUsers:
        m_delegate->userInfoReceived(records, identifier);
        break;
    case ResponseMessages:
    case ResponseMessage:
        m_delegate->directMessagesReceived(records, identifier);
        break;
    case ResponseSearch:
        m_delegate->searchResultsReceived(records, identifier);
        break;
    }
}

// ---------------------------------------------------------------------------
// Request forming

std::optional<QUrl> ServiceClient::urlFromText(const QString &text)
{
    // Strict parsing refuses malformed text, and a URL without a host, as from an empty domain, is
    // refused as well. The caller then forms no request.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool ServiceClient::isSearchRequest(ServiceRequestType requestType)
{
    // Trends are served by the search host, so they take its root and scheme too.
    return requestType == RequestSearch || requestType == RequestTrends;
}

QString ServiceClient::rootedPath(const QString &path, ServiceRequestType requestType)
{
    const AppConfig &config = AppConfig::current();
    const QString &root = isSearchRequest(requestType) ? config.searchRoot : config.apiRoot;
    // With an empty root the path stays as it is; a root "r" turns "search.json" into
    // "r/search.json".
    return root.isEmpty() ? path : root + QLatin1Char('/') + path;
}

QByteArray ServiceClient::methodOrGet(const QString &method)
{
    return method.isEmpty() ? QByteArray("GET") : method.toLatin1();
}

QNetworkRequest ServiceClient::baseRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    // Every request goes to the network and nothing is stored in the cache, so a timeline is never
    // answered from a saved copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Cookies are neither sent from nor saved to the shared jar automatically, which keeps clients
    // with different accounts apart on the one manager.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Qt reads this timeout in milliseconds, and the transfer is aborted after that long without
    // progress.
    request.setTransferTimeout(m_timeoutInterval);
    request.setRawHeader("X-Twitter-Client", m_clientName.toUtf8());
    request.setRawHeader("X-Twitter-Client-Version", m_clientVersion.toUtf8());
    request.setRawHeader("X-Twitter-Client-URL", m_clientURL.toUtf8());
    request.setSslConfiguration(TrustedTls::configuration());
    return request;
}

QByteArray ServiceClient::postBody(const QString &body, bool withSource) const
{
    QString text = body;
    // A body "status=hi" becomes "status=hi&source=" plus the encoded token. An empty body becomes
    // the source field alone, and an empty token adds nothing.
    if (withSource && !m_clientSourceToken.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char('&');
        text += QStringLiteral("source=") + QueryString::encode(m_clientSourceToken);
    }
    return text.toUtf8();
}

std::optional<ServiceClient::PreparedRequest> ServiceClient::formRequest(const QString &method, const QString &path,
    const ServiceParameters &queryParameters, const QString &body, ServiceRequestType requestType) const
{
    const QString fullPath = QueryString::build(rootedPath(path, requestType), queryParameters, true);
    const bool toSearchHost = isSearchRequest(requestType);
    // The search host carries nothing secret and is reached over plain
    // http, unless its configured address names another scheme.
    QString base;
    // API requests follow the secure setting, while search requests follow the rule in the comment
    // above.
    if (!toSearchHost)
        base = apiScheme() + QStringLiteral("://") + m_APIDomain;
    else if (m_searchDomain.contains(QLatin1String("://")))
        base = AppConfig::hostBase(m_searchDomain);
    else
        base = QStringLiteral("http://") + m_searchDomain;
    const auto url = urlFromText(base + QLatin1Char('/') + fullPath);
    if (!url)
        return std::nullopt;

    PreparedRequest prepared;
    prepared.request = baseRequest(*url);
    prepared.method = methodOrGet(method);
    // Basic authorization is sent only when both name and password are set, as base64 of
    // "name:password".
    if (!m_username.isEmpty() && !m_password.isEmpty()) {
        const QByteArray credentials = (m_username + QLatin1Char(':') + m_password).toUtf8();
        prepared.request.setRawHeader("Authorization", "Basic " + credentials.toBase64());
    }
    // Only POST carries a body, which always includes the source token. DELETE and GET send their
    // parameters in the query alone.
    if (prepared.method == "POST") {
        prepared.body = postBody(body, true);
        prepared.hasBody = true;
        prepared.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    }
    return prepared;
}

QString ServiceClient::sendRequestWithMethod(const QString &method, const QString &path,
    const ServiceParameters &queryParameters, const QString &body, ServiceRequestType requestType,
    ServiceResponseType responseType)
{
    // Any failure to form the request, such as an unusable host, yields an empty identifier and
    // starts nothing.
    const auto prepared = formRequest(method, path, queryParameters, body, requestType);
    if (!prepared)
        return QString();
    // The connection is parented to the client, so it is freed with the client unless dispose
    // detached it first.
    auto *connection = new ServiceConnection(network(), prepared->request, prepared->method, prepared->body,
        prepared->hasBody, requestType, responseType, this);
    connect(connection, &ServiceConnection::headReceived, this, &ServiceClient::onHeadReceived);
    connect(connection, &ServiceConnection::completed, this, &ServiceClient::onCompleted);
    connect(connection, &ServiceConnection::failed, this, &ServiceClient::onFailed);
    // The request is registered under its identifier before returning, so the caller's identifier
    // matches the delegate's later calls.
    m_connections.insert(connection->identifier(), connection);
    return connection->identifier();
}

// ---------------------------------------------------------------------------
// Operations: timelines and statuses

QString ServiceClient::getPublicTimeline()
{
    return sendRequestWithMethod(
        {}, jsonPath(QStringLiteral("statuses/public_timeline.%1")), {}, {}, RequestPublicTimeline, ResponseStatuses);
}

QString ServiceClient::getPublicTimeline(qint64 maxId, int count)
{
    return sendRequestWithMethod({}, jsonPath(QStringLiteral("statuses/public_timeline.%1")),
        timelineParameters(0, maxId, 0, count), {}, RequestPublicTimeline, ResponseStatuses);
}

QString ServiceClient::getFollowedTimelineSinceID(qint64 sinceId, qint64 maxId, int page, int count)
{
    return sendRequestWithMethod({}, jsonPath(QStringLiteral("statuses/friends_timeline.%1")),
        timelineParameters(sinceId, maxId, page, count), {}, RequestFollowedTimeline, ResponseStatuses);
}

QString ServiceClient::getFollowedTimelineSinceID(qint64 sinceId, int page, int count)
{
    return getFollowedTimelineSinceID(sinceId, 0, page, count);
}

QString ServiceClient::getRepliesSinceID(qint64 sinceId, qint64 maxId, int page, int count)
{
    return sendRequestWithMethod({}, jsonPath(QStringLiteral("statuses/mentions.%1")),
        timelineParameters(sinceId, maxId, page, count), {}, RequestMentions, ResponseStatuses);
}

QString ServiceClient::getRepliesSinceID(qint64 sinceId, int page, int count)
{
    return getRepliesSinceID(sinceId, 0, page, count);
}

QString ServiceClient::getUserTimelineFor(const QString &user, qint64 sinceId, qint64 maxId, int page, int count)
{
    QString path;
    ServiceRequestType requestType = RequestOwnTimeline;
    // An empty user asks for the signed-in account's own timeline; any other user must pass
    // isPathSegment.
    if (user.isEmpty()) {
        path = jsonPath(QStringLiteral("statuses/user_timeline.%1"));
    } else {
        if (!isPathSegment(user))
            return QString();
        path = QStringLiteral("statuses/user_timeline/%1.%2").arg(user, QStringLiteral("json"));
        requestType = RequestUserTimeline;
    }
    return sendRequestWithMethod(
        {}, path, timelineParameters(sinceId, maxId, page, count), {}, requestType, ResponseStatuses);
}

QString ServiceClient::getUserTimelineFor(const QString &user, qint64 sinceId, int /*page*/, int count)
{
    // Passing 0 for max id and page means neither parameter is sent, whatever page the caller
    // gave.
    return getUserTimelineFor(user, sinceId, 0, 0, count);
}

QString ServiceClient::getFavoriteUpdatesFor(const QString &user, int page)
{
    QString path;
    ServiceRequestType requestType = RequestOwnFavorites;
    if (user.isEmpty()) {
        path = jsonPath(QStringLiteral("favorites.%1"));
    } else {
        if (!isPathSegment(user))
            return QString();
        path = QStringLiteral("favorites/%1.%2").arg(user, QStringLiteral("json"));
        requestType = RequestUserFavorites;
    }
    ServiceParameters parameters;
    addIfPositive(parameters, "page", page);
    return sendRequestWithMethod({}, path, parameters, {}, requestType, ResponseStatuses);
}

QString ServiceClient::getUpdate(qint64 statusId)
{
    return sendRequestWithMethod(
        {}, QStringLiteral("statuses/show/%1.json").arg(statusId), {}, {}, RequestStatusShow, ResponseStatus);
}

QString ServiceClient::sendUpdate(const QString &text)
{
    return sendUpdate(text, 0);
}

QString ServiceClient::sendUpdate(const QString &text, qint64 inReplyTo)
{
    return sendUpdate(text, inReplyTo, 0.0, 0.0);
}

QString ServiceClient::sendUpdate(const QString &text, qint64 inReplyTo, double latitude, double longitude)
{
    // Only a null text is refused; an empty text is still posted.
    if (text.isNull())
        return QString();
    ServiceParameters parameters;
    parameters.append({QStringLiteral("status"), cutTo140(text)});
    addIfPositive(parameters, "in_reply_to_status_id", inReplyTo);
    // A coordinate is sent only when non-zero, with sign and six decimals, e.g. 51.5 becomes
    // "+51.500000".
    if (latitude != 0.0)
        parameters.append({QStringLiteral("lat"), QString::asprintf("%+.6f", latitude)});
    if (longitude != 0.0)
        parameters.append({QStringLiteral("long"), QString::asprintf("%+.6f", longitude)});
    // The parameters travel in both the query and the form body of the POST.
    return sendRequestWithMethod(kPost, jsonPath(QStringLiteral("statuses/update.%1")), parameters,
        QueryString::build({}, parameters, false), RequestStatusPost, ResponseStatus);
}

QString ServiceClient::deleteUpdate(qint64 statusId)
{
    return sendRequestWithMethod(
        kPost, QStringLiteral("statuses/destroy/%1.json").arg(statusId), {}, {}, RequestStatusDelete, ResponseStatus);
}

QString ServiceClient::markUpdate(qint64 statusId, bool favorite)
{
    const QString format
        = favorite ? QStringLiteral("favorites/create/%1.json") : QStringLiteral("favorites/destroy/%1.json");
    return sendRequestWithMethod(
        kPost, format.arg(statusId), {}, {}, favorite ? RequestFavoriteAdd : RequestFavoriteRemove, ResponseStatus);
}

// ---------------------------------------------------------------------------
// Operations: direct messages

QString ServiceClient::getDirectMessagesSinceID(qint64 sinceId, qint64 maxId, int page, int count)
{
    return sendRequestWithMethod({}, jsonPath(QStringLiteral("direct_messages.%1")),
        timelineParameters(sinceId, maxId, page, count), {}, RequestMessages, ResponseMessages);
}

QString ServiceClient::getSentDirectMessagesSinceID(qint64 sinceId, qint64 maxId, int page, int count)
{
    return sendRequestWithMethod({}, jsonPath(QStringLiteral("direct_messages/sent.%1")),
        timelineParameters(sinceId, maxId, page, count), {}, RequestSentMessages, ResponseMessages);
}

QString ServiceClient::sendDirectMessage(const QString &text, const QString &recipient)
{
    // A null text or an empty recipient forms no request, and the recipient is sent as a
    // parameter, not as a path segment.
    if (text.isNull() || recipient.isEmpty())
        return QString();
    ServiceParameters parameters;
    parameters.append({QStringLiteral("text"), cutTo140(text)});
    parameters.append({QStringLiteral("user"), recipient});
    return sendRequestWithMethod(kPost, jsonPath(QStringLiteral("direct_messages/new.%1")), parameters,
        QueryString::build({}, parameters, false), RequestMessagePost, ResponseMessage);
}

// ---------------------------------------------------------------------------
// Operations: users, friendships and blocks

QString ServiceClient::getUserInformationFor(const QString &user)
{
    if (!isPathSegment(user))
        return QString();
    return sendRequestWithMethod(
        {}, QStringLiteral("users/show/%1.json").arg(user), {}, {}, RequestUserShow, ResponseUser);
}

QString ServiceClient::verifyCredentials()
{
    return sendRequestWithMethod(
        {}, jsonPath(QStringLiteral("account/verify_credentials.%1")), {}, {}, RequestUserShow, ResponseUser);
}

QString ServiceClient::getRecentlyUpdatedFriendsFor(const QString &user, const QString &cursor)
{
    QString path;
    ServiceRequestType requestType = RequestOwnFriends;
    if (user.isEmpty()) {
        path = jsonPath(QStringLiteral("statuses/friends.%1"));
    } else {
        if (!isPathSegment(user))
            return QString();
        path = QStringLiteral("statuses/friends/%1.%2").arg(user, QStringLiteral("json"));
        requestType = RequestUserFriends;
    }
    ServiceParameters parameters;
    // The text "NULL" means no cursor, so the parameter is left out. Any other value, even an
    // empty one, is sent as given.
    if (cursor != QLatin1String("NULL"))
        parameters.append({QStringLiteral("cursor"), cursor});
    return sendRequestWithMethod({}, path, parameters, {}, requestType, ResponseUsers);
}

QString ServiceClient::getFollowersIncludingCurrentStatus(
    bool includeStatus, const QString &user, const QString &cursor)
{
    if (!isPathSegment(user))
        return QString();
    ServiceParameters parameters;
    // Leaving out the current status is asked for with lite=true; including it sends nothing
    // extra.
    if (!includeStatus)
        parameters.append({QStringLiteral("lite"), QStringLiteral("true")});
    if (cursor != QLatin1String("NULL"))
        parameters.append({QStringLiteral("cursor"), cursor});
    return sendRequestWithMethod({}, QStringLiteral("statuses/followers/%1.%2").arg(user, QStringLiteral("json")),
        parameters, {}, RequestFollowers, ResponseUsers);
}

QString ServiceClient::getRelationsPage(bool followers, const QString &user, qint64 cursor)
{
    if (!isPathSegment(user))
        return QString();
    const QString path = followers ? QStringLiteral("statuses/followers/%1.json").arg(user)
                                   : QStringLiteral("statuses/friends/%1.json").arg(user);
    ServiceParameters parameters;
    // The cursor is always sent, whatever its value, including 0 or a negative number.
    parameters.append({QStringLiteral("cursor"), QString::number(cursor)});
    return sendRequestWithMethod(
        {}, path, parameters, {}, followers ? RequestFollowers : RequestUserFriends, ResponseCursoredUsers);
}

namespace {

// The four user actions share their form: POST to "<area>/<verb>/<user>.json" under the API root.
QString userActionPath(const char *format, const QString &user)
{
    // For example "blocks/create/%1.%2" with user "someone" gives "blocks/create/someone.json".
    return QString::fromLatin1(format).arg(user, QStringLiteral("json"));
}

} // namespace

QString ServiceClient::enableUpdatesFor(const QString &user)
{
    if (!isPathSegment(user))
        return QString();
    return sendRequestWithMethod(
        kPost, userActionPath("friendships/create/%1.%2", user), {}, {}, RequestFollow, ResponseUser);
}

QString ServiceClient::disableUpdatesFor(const QString &user)
{
    if (!isPathSegment(user))
        return QString();
    return sendRequestWithMethod(
        kPost, userActionPath("friendships/destroy/%1.%2", user), {}, {}, RequestUnfollow, ResponseUser);
}

QString ServiceClient::block(const QString &user)
{
    if (!isPathSegment(user))
        return QString();
    return sendRequestWithMethod(
        kPost, userActionPath("blocks/create/%1.%2", user), {}, {}, RequestBlock, ResponseUser);
}

QString ServiceClient::unblock(const QString &user)
{
    if (!isPathSegment(user))
        return QString();
    return sendRequestWithMethod(
        kPost, userActionPath("blocks/destroy/%1.%2", user), {}, {}, RequestUnblock, ResponseUser);
}

QString ServiceClient::updateProfile(const QString &value, const QString &field)
{
    if (value.isNull())
        return QString();
    static const QStringList fields
        = {QStringLiteral("name"), QStringLiteral("url"), QStringLiteral("location"), QStringLiteral("description")};
    ServiceParameters parameters;
    // Only these four field names are sent. Any other field leaves the POST with no profile field
    // and only the source token in its body.
    if (fields.contains(field))
        parameters.append({field, value});
    return sendRequestWithMethod(kPost, jsonPath(QStringLiteral("account/update_profile.%1")), parameters,
        QueryString::build({}, parameters, false), RequestStatusPost, ResponseStatus);
}

// ---------------------------------------------------------------------------
// Operations: lists

QString ServiceClient::getListsOf(const QString &owner)
{
    if (!isPathSegment(owner))
        return QString();
    return sendRequestWithMethod(
        {}, QStringLiteral("%1/lists.json").arg(owner), {}, {}, RequestFollowedTimeline, ResponseStatus);
}

QString ServiceClient::getSubscriptionListsOf(const QString &user)
{
    if (!isPathSegment(user))
        return QString();
    return sendRequestWithMethod(
        {}, QStringLiteral("%1/lists/subscriptions.json").arg(user), {}, {}, RequestFollowedTimeline, ResponseStatus);
}

QString ServiceClient::showListID(qint64 listId, const QString &owner, qint64 sinceId, int page, int /*count*/)
{
    if (!isPathSegment(owner))
        return QString();
    ServiceParameters parameters;
    addIfPositive(parameters, "since_id", sinceId);
    addIfPositive(parameters, "page", page);
    return sendRequestWithMethod({}, QStringLiteral("%1/lists/%2/statuses.json").arg(owner).arg(listId), parameters, {},
        RequestFollowedTimeline, ResponseStatus);
}

QString ServiceClient::createList(const QString &name, const QString &mode, const QString &description)
{
    if (name.isNull())
        return QString();
    ServiceParameters parameters;
    parameters.append({QStringLiteral("name"), cutTo140(name)});
    // A mode other than "public" or "private" is left out of the request.
    if (mode == QLatin1String("public") || mode == QLatin1String("private"))
        parameters.append({QStringLiteral("mode"), mode});
    if (!description.isNull())
        parameters.append({QStringLiteral("description"), description});
    return sendRequestWithMethod(kPost, jsonPath(QStringLiteral("user/lists.%1")), parameters,
        QueryString::build({}, parameters, false), RequestStatusPost, ResponseStatus);
}

QString ServiceClient::deleteListOf(const QString &owner, qint64 listId)
{
    if (!isPathSegment(owner))
        return QString();
    return sendRequestWithMethod(kDelete, QStringLiteral("%1/lists/%2.json").arg(owner).arg(listId), {}, {},
        RequestFollowedTimeline, ResponseStatus);
}

QString ServiceClient::addUser(qint64 userId, const QString &list, const QString &owner)
{
    if (!isPathSegment(owner) || !isPathSegment(list))
        return QString();
    ServiceParameters parameters;
    parameters.append({QStringLiteral("list_id"), list});
    parameters.append({QStringLiteral("id"), QString::number(userId)});
    // A list is named by its shown name, which may hold blanks and other
    // characters a path cannot carry as they are.
    const QString listSegment = QString::fromLatin1(QUrl::toPercentEncoding(list));
    return sendRequestWithMethod(kPost, QStringLiteral("%1/%2/members.json").arg(owner, listSegment), parameters, {},
        RequestFollow, ResponseStatus);
}

QString ServiceClient::subscribeTheList(qint64 listId, const QString &owner)
{
    if (!isPathSegment(owner))
        return QString();
    ServiceParameters parameters;
    addIfPositive(parameters, "list_id", listId);
    // The list id goes both into the path and, when positive, into the list_id parameter.
    return sendRequestWithMethod(kPost, QStringLiteral("%1/%2/subscribers.json").arg(owner).arg(listId), parameters, {},
        RequestStatusPost, ResponseStatus);
}

QString ServiceClient::unsubscribeListOf(const QString &owner, qint64 listId)
{
    if (!isPathSegment(owner))
        return QString();
    ServiceParameters parameters;
    parameters.append({QStringLiteral("user"), owner});
    addIfPositive(parameters, "list_id", listId);
    // A DELETE has no body, so these parameters reach the service through the query only.
    return sendRequestWithMethod(kDelete, QStringLiteral("%1/%2/subscribers.json").arg(owner).arg(listId), parameters,
        {}, RequestFollowedTimeline, ResponseStatus);
}

// ---------------------------------------------------------------------------
// Operations: search and trends

QString ServiceClient::getSearchResultsForQuery(
    const QString &query, qint64 sinceId, int page, int count, const QString &geocode)
{
    ServiceParameters parameters;
    // A null query leaves out "q", while an empty one sends it empty. The page size travels as
    // "rpp".
    if (!query.isNull())
        parameters.append({QStringLiteral("q"), query});
    addIfPositive(parameters, "since_id", sinceId);
    addIfPositive(parameters, "page", page);
    addIfPositive(parameters, "rpp", count);
    if (!geocode.isNull())
        parameters.append({QStringLiteral("geocode"), geocode});
    return sendRequestWithMethod(
        {}, jsonPath(QStringLiteral("search.%1")), parameters, {}, RequestSearch, ResponseSearch);
}

QString ServiceClient::getSearchResultsForQuery(const QString &query, qint64 sinceId, int page, int count)
{
    return getSearchResultsForQuery(query, sinceId, page, count, QString());
}

QString ServiceClient::getCurrentTrends()
{
    // Trend replies are read as search replies and reach the delegate as search results.
    return sendRequestWithMethod(
        {}, jsonPath(QStringLiteral("trends/current.%1")), {}, {}, RequestTrends, ResponseSearch);
}
