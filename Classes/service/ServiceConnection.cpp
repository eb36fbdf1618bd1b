/*
 * Starts one HTTP request on construction, gathers the reply body from the reply's signals and
 * turns the reply's end into at most one of three signals. The reply becomes a child of the
 * connection, so destroying the connection cancels the reply and frees it. The m_ended flag makes
 * every slot a no-op once cancel() or onFinished() has run.
 */
#include "ServiceConnection.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUuid>

ServiceConnection::ServiceConnection(QNetworkAccessManager *network, const QNetworkRequest &request,
    const QByteArray &method, const QByteArray &body, bool hasBody, ServiceRequestType requestType,
    ServiceResponseType responseType, QObject *parent)
    : QObject(parent)
    , m_identifier(makeIdentifier())
    , m_requestType(requestType)
    , m_responseType(responseType)
    , m_url(request.url())
{
    // hasBody, not the size of body, picks the overload, so an empty body is still sent when
    // hasBody is true.
    if (hasBody)
        m_reply = network->sendCustomRequest(request, method, body);
    else
        m_reply = network->sendCustomRequest(request, method);
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ServiceConnection::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &ServiceConnection::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ServiceConnection::onFinished);
}

ServiceConnection::~ServiceConnection()
{
    cancel();
}

void ServiceConnection::cancel()
{
    m_ended = true;
    if (!m_reply)
        return;
    // Disconnecting first keeps the finished() signal that abort() emits from reaching
    // onFinished().
    m_reply->disconnect(this);
    if (m_reply->isRunning())
        m_reply->abort();
}

QString ServiceConnection::makeIdentifier()
{
    // 8-4-4-4-12 upper-case hexadecimal digits.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

int ServiceConnection::httpStatus() const
{
    // Gives 0 when the reply carries no HTTP status, such as after a transport failure before any
    // response head.
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void ServiceConnection::onMetaDataChanged()
{
    if (m_ended)
        return;
    // A new response head (also after a redirect) starts the body afresh.
    resetDataLength();
}

void ServiceConnection::onReadyRead()
{
    if (m_ended)
        return;
    appendData(m_reply->readAll());
}

void ServiceConnection::onFinished()
{
    if (m_ended)
        return;
    m_ended = true;
    const int status = httpStatus();
    // Error statuses and 304 are decided once the network layer is done with
    // the reply: aborting it from inside its own head signal upsets it.
    if (status >= 400 || status == 304) {
        emit headReceived(this, status);
        return;
    }
    // A status below 400 other than 304 can still come with a transport error, such as status 0
    // when the connection is refused.
    if (m_reply->error() != QNetworkReply::NoError) {
        ServiceError error;
        error.domain = QStringLiteral("QNetworkReply");
        error.code = m_reply->error();
        error.details.insert(QStringLiteral("errorMessage"), m_reply->errorString());
        emit failed(this, error);
        return;
    }
    // Takes any bytes still buffered after the last readyRead before the whole body is reported.
    appendData(m_reply->readAll());
    emit completed(this);
}
