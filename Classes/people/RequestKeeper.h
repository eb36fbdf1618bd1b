#pragma once

#include "ServiceClientDelegate.h"

#include <QObject>
#include <QSet>
#include <QString>

class ServiceClient;

// Takes over a client whose screen has gone while a write it sent (a
// follow, a deletion, a profile change) is still on its way, so that the
// write is not cut off. Reads under way are ended. The keeper reports a
// failed write with the usual alert, switches the activity flag off when
// the last one ends, and then deletes the client and itself.
class RequestKeeper : public QObject, public ServiceClientDelegate
{
    Q_OBJECT
public:
    // Does nothing when none of `writes` is under way on the client; the
    // caller still owns it then.
    static void keep(ServiceClient *client, const QSet<QString> &writes);

    // How many keepers are waiting (tests).
    static int count();

    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void requestSucceeded(const QString &identifier) override;
    void connectionFinished(const QString &identifier) override;

private:
    RequestKeeper(ServiceClient *client, const QSet<QString> &writes);
    ~RequestKeeper() override;
    void finishIfDone();

    ServiceClient *m_client;
    QSet<QString> m_writes;
};
