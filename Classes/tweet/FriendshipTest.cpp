/*
 * Asks the service both ways whether two users follow each other and reports one combined answer.
 * start() sends two GETs at once, one per direction, each tracked in m_replies. replyEnded() folds
 * each reply into m_mutual and emits finished once the second has come in. A reply counts as yes
 * only when it ended without error and its body holds exactly "true" between the friends tags, so
 * failures and timeouts make the answer false.
 */
#include "FriendshipTest.h"

#include "AppConfig.h"
#include "ServiceClient.h"
#include "TrustedTls.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

FriendshipTest::FriendshipTest(QObject *parent)
    : QObject(parent)
{
}

FriendshipTest::~FriendshipTest()
{
    // Disconnecting before the abort keeps an aborted reply from reaching replyEnded() and
    // emitting finished while this object is being destroyed.
    for (const QPointer<QNetworkReply> &reply : m_replies) {
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

bool FriendshipTest::answerFrom(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    const QLatin1String open("<friends>");
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return false;
    const qsizetype end = text.indexOf(QLatin1String("</friends>"), start + open.size());
    if (end < 0)
        return false;
    // Only the exact text counts: " true", "TRUE" or an empty element between the tags all answer
    // no.
    return QStringView(text).mid(start + open.size(), end - start - open.size()) == QLatin1String("true");
}

void FriendshipTest::start(const QString &a, const QString &b)
{
    // Reset for each test, so the two new answers start from yes and count up to two.
    m_answered = 0;
    m_mutual = true;
    m_replies[0] = ask(a, b);
    m_replies[1] = ask(b, a);
}

QNetworkReply *FriendshipTest::ask(const QString &a, const QString &b) const
{
    const AppConfig &config = AppConfig::current();
    // The names are percent-encoded whole: "&", "=" and "#" stay inside them.
    const QString address = config.apiScheme() + QStringLiteral("://") + config.apiHost + QLatin1Char('/')
        + ServiceClient::rootedPath(QStringLiteral("friendships/exists.xml"), RequestUserFriends)
        + QStringLiteral("?user_a=") + QString::fromLatin1(QUrl::toPercentEncoding(a)) + QStringLiteral("&user_b=")
        + QString::fromLatin1(QUrl::toPercentEncoding(b));
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    request.setTransferTimeout(kTimeoutMs);
    request.setSslConfiguration(TrustedTls::configuration());
    QNetworkReply *reply = ServiceClient::network()->get(request);
    connect(reply, &QNetworkReply::finished, this, &FriendshipTest::replyEnded);
    return reply;
}

void FriendshipTest::replyEnded()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    // A failed or timed-out request reads as no, which makes the whole answer no.
    const bool yes = reply->error() == QNetworkReply::NoError && answerFrom(reply->readAll());
    m_mutual = m_mutual && yes;
    // Reached only when the second of the two replies ends, so finished is emitted a single time
    // per start().
    if (++m_answered == 2)
        emit finished(m_mutual);
}
