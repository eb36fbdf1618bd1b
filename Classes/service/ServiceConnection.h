#pragma once

#include "ServiceTypes.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;

// One request in flight. Creating it starts the request; it collects the
// reply body and tells its client how the request ends, exactly once:
// headReceived() for a 304 or an error status (the client ends it without
// reading the body), completed() for a whole reply, failed() for a
// transport failure.
class ServiceConnection : public QObject
{
    Q_OBJECT

public:
    ServiceConnection(QNetworkAccessManager *network, const QNetworkRequest &request, const QByteArray &method,
        const QByteArray &body, bool hasBody, ServiceRequestType requestType, ServiceResponseType responseType,
        QObject *parent = nullptr);
    ~ServiceConnection() override;

    const QString &identifier() const { return m_identifier; }
    ServiceRequestType requestType() const { return m_requestType; }
    ServiceResponseType responseType() const { return m_responseType; }
    const QUrl &URL() const { return m_url; }
    const QByteArray &data() const { return m_data; }
    void appendData(const QByteArray &bytes) { m_data.append(bytes); }
    void resetDataLength() { m_data.clear(); }

    QNetworkReply *reply() const { return m_reply; }

    // Stops the request; no signal follows.
    void cancel();

    static QString makeIdentifier();

signals:
    void headReceived(ServiceConnection *connection, int status);
    void completed(ServiceConnection *connection);
    void failed(ServiceConnection *connection, const ServiceError &error);

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    int httpStatus() const;

    QString m_identifier;
    ServiceRequestType m_requestType;
    ServiceResponseType m_responseType;
    QUrl m_url;
    QByteArray m_data;
    QPointer<QNetworkReply> m_reply;
    bool m_ended = false;
};
