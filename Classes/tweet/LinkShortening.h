#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

// One long address shortened by the link shortener, without waiting:
// "/api-create.php?url=" + the address percent-encoded as UTF-8 (so its
// "&", "#", "?" and "=" stay part of the value); the reply's text is the
// short address. Reports the short address, or the long one when none came
// back (no answer, a failure, or a reply that is not one address).
class LinkShortening : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 21000;

    explicit LinkShortening(QObject *parent = nullptr);
    ~LinkShortening() override;

    void start(const QString &longAddress);
    // The request address for a long address.
    static QString requestAddress(const QString &longAddress);

signals:
    void finished(const QString &address);

private:
    QPointer<QNetworkReply> m_reply;
};
