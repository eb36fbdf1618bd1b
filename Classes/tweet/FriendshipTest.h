#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

// Whether two users follow each other, asked of the service's friendship
// listing both ways at once (no sign-in): "/1/friendships/exists.xml" with
// user_a and user_b. Reports once; a request that fails or times out counts
// as "no".
class FriendshipTest : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 21000;

    explicit FriendshipTest(QObject *parent = nullptr);
    ~FriendshipTest() override;

    // Asks whether a follows b and b follows a.
    void start(const QString &a, const QString &b);

    // The answer of one reply body: "<friends>true</friends>".
    static bool answerFrom(const QByteArray &body);

signals:
    void finished(bool mutual);

private:
    QNetworkReply *ask(const QString &a, const QString &b) const;
    void replyEnded();

    QPointer<QNetworkReply> m_replies[2];
    int m_answered = 0;
    bool m_mutual = true;
};
