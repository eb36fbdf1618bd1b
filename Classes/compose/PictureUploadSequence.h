#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

class ORSTwitPicDispatcher;

// The composers' picture uploads before a post: each picture in turn goes to
// the configured picture host (the next one waits for the previous answer),
// and the address in each answer is collected; an answer without one adds
// nothing. The uploader is made on first use and kept.
class PictureUploadSequence : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kFileName = "FromQuillpostForiPhone";

    explicit PictureUploadSequence(QObject *parent = nullptr);

    // picture(i) gives the bytes of picture i (0-based) when its turn comes.
    void start(int count, std::function<QByteArray(int)> picture, const QString &username, const QString &password,
        const QString &message);
    bool isRunning() const { return m_running; }
    void cancel();

    ORSTwitPicDispatcher *twitPicEngine() const { return m_twitPicEngine; }

signals:
    // Picture `number` (1-based) of `count` is on its way.
    void uploading(int number, int count);
    // The addresses the hosts gave, in order.
    void finished(const QStringList &addresses);
    // The host would get the password unencrypted; nothing was sent.
    void refused();

private:
    void next();

    ORSTwitPicDispatcher *m_twitPicEngine = nullptr;
    std::function<QByteArray(int)> m_picture;
    QString m_username;
    QString m_password;
    QString m_message;
    QStringList m_addresses;
    int m_count = 0;
    int m_index = 0;
    int m_round = 0; // counts cancels, so that a report queued before one is dropped
    bool m_running = false;
};
