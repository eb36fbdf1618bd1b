#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QNetworkReply>

// Sends a new profile picture to the service: one multipart POST to
// "/account/update_profile_image.xml" on the service's API host, always over
// https, with a single file part "image" ("image.jpg", "image/jpeg") and the
// account's HTTP Basic credentials in the first request already. The
// request runs asynchronously; finished() reports its outcome. Pictures
// handed over while one is on its way follow it one after another.
class ProfileImageUploader : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        int status = 0; // HTTP status; 0 when no answer came
        QString statusMessage; // the HTTP reason phrase, or the transport's error
        QByteArray body;
        bool succeeded() const { return status >= 200 && status < 300; }
    };

    static constexpr int kTimeoutMs = 60000;

    explicit ProfileImageUploader(QObject *parent = nullptr);
    ~ProfileImageUploader() override;

    // The account whose picture changes; the current account unless set.
    void setCredentials(const QString &username, const QString &password);

    // The upload address on the configured API host.
    static QUrl uploadUrl();

    void uploadData(const QByteArray &jpeg);
    bool isUploading() const { return m_reply != nullptr; }

signals:
    void finished(const ProfileImageUploader::Result &result);

private:
    void startNext();
    void onReplyFinished();

    QString m_username;
    QString m_password;
    bool m_credentialsSet = false;
    QList<QByteArray> m_queue;
    QPointer<QNetworkReply> m_reply;
};
