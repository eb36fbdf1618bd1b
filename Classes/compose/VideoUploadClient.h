#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QNetworkReply;

// Sends one movie file to the configured video host, with the account's
// screen name and password and a message, and reports progress, the host's
// answer (whose "media_url" is the video's address) or failure. One client
// per upload.
//
// Wire form: a multipart/form-data POST to "/api/upload" on the video host
// with the parts "username", "password", "message" and "media" (the file);
// the answer is a JSON object with "media_id" and "media_url".
class VideoUploadClient : public QObject
{
    Q_OBJECT

public:
    enum class Start {
        Started,
        Unreadable, // the file cannot be read; nothing was sent
        InsecureEndpoint, // the password would cross a network unencrypted; nothing was sent
        Busy,
    };

    static constexpr int kTimeoutMs = 60000; // without progress

    VideoUploadClient(QString username, QString password, QObject *parent = nullptr);
    ~VideoUploadClient() override;

    static QUrl endpoint();
    // The type declared for a movie file, by its ending.
    static QString contentTypeForFile(const QString &path);

    Start uploadFile(const QString &path, const QString &message);
    bool isUploading() const { return !m_reply.isNull(); }
    void cancel();

signals:
    void progress(quint64 bytesSent, quint64 bytesExpected);
    void finished(const QVariantMap &answer);
    void failed(const QString &reason);

private:
    QString m_username;
    QString m_password;
    QPointer<QNetworkReply> m_reply;
};
