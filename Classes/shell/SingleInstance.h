#pragma once

#include <QLocalServer>
#include <QObject>
#include <QUrl>

// One running Quillpost per home folder. The first start listens on a local
// socket; a later start with a URL of the application's scheme hands the URL
// to the running one and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);

    // The socket name for this user and home folder.
    static QString serverName();

    // Sends url to a running instance; true when one took it.
    static bool sendToRunningInstance(const QUrl &url, int timeoutMs = 1000);

    // Starts listening; false when another instance already does.
    bool listen();

signals:
    void urlReceived(const QUrl &url);

private:
    void readConnection(QLocalSocket *socket);

    QLocalServer m_server;
};
