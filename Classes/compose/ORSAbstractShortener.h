#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

// A link shortener: turns a long web address into a short one through a
// shortening service. Subclasses implement shortURLFromOriginalURL() for
// their service with the request operations here. Requests run
// asynchronously; shortened() reports each outcome.
class ORSAbstractShortener : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 21000;

    explicit ORSAbstractShortener(QObject *parent = nullptr);
    ~ORSAbstractShortener() override;

    // Starts shortening one address; shortened() follows. This base knows no
    // service and reports no short address.
    virtual void shortURLFromOriginalURL(const QString &originalURL);

    // Requests under way.
    int pendingRequests() const { return int(m_replies.size()); }

signals:
    // shortURL is empty when no short address came back (no network,
    // time-out, a refusal).
    void shortened(const QString &originalURL, const QString &shortURL);

protected:
    // GETs a complete request address; the reply's bytes go to done, or
    // nothing (a null array) when no successful reply came.
    void shortURLDataFromRequestURL(const QUrl &requestURL, std::function<void(const QByteArray &)> done);
    // The same, the reply read as ASCII text.
    void shortURLStringFromRequestURL(const QUrl &requestURL, std::function<void(const QString &)> done);

private:
    QList<QPointer<QNetworkReply>> m_replies;
};
