/*
 * Keeps a closed screen's writes alive. keep picks out the client's open connections that are
 * listed as writes and, if any remain, builds a keeper parented to the application object so that
 * it outlives the screen. From then on the keeper owns the client, ends the client's other
 * connections and drops each write as its connection finishes. Once no write or no connection is
 * left, it deletes itself and, as its child, the client.
 */
#include "RequestKeeper.h"

#include "AccountScreen.h"
#include "LoggingCategories.h"
#include "NetworkActivityIndicator.h"
#include "OAuthServiceClient.h"

#include <QCoreApplication>

namespace {

// Number of live keepers, raised in the constructor, lowered in the destructor and read by
// count().
int s_keepers = 0;

} // namespace

void RequestKeeper::keep(ServiceClient *client, const QSet<QString> &writes)
{
    if (!client)
        return;
    QSet<QString> pending;
    for (const QString &identifier : client->connectionIdentifiers()) {
        if (writes.contains(identifier))
            pending.insert(identifier);
    }
    if (pending.isEmpty())
        return;
    new RequestKeeper(client, pending);
}

int RequestKeeper::count()
{
    return s_keepers;
}

RequestKeeper::RequestKeeper(ServiceClient *client, const QSet<QString> &writes)
    : QObject(QCoreApplication::instance())
    , m_client(client)
    , m_writes(writes)
{
    ++s_keepers;
    client->setParent(this);
    client->setDelegate(this);
    if (auto *signing = qobject_cast<OAuthServiceClient *>(client))
        signing->setSignInDelegate(nullptr);
    for (const QString &identifier : client->connectionIdentifiers()) {
        if (!m_writes.contains(identifier))
            client->closeConnection(identifier);
    }
}

RequestKeeper::~RequestKeeper()
{
    --s_keepers;
}

void RequestKeeper::requestFailed(const QString &identifier, const ServiceError &error)
{
    qCWarning(lcPeople) << "A change sent by a closed screen failed:" << error.domain << error.code;
    if (m_writes.contains(identifier))
        AccountScreen::showRequestFailed();
}

void RequestKeeper::requestSucceeded(const QString &) {}

void RequestKeeper::connectionFinished(const QString &identifier)
{
    m_writes.remove(identifier);
    finishIfDone();
}

void RequestKeeper::finishIfDone()
{
    // Either an emptied write set or a client with no connections left ends the wait.
    if (!m_writes.isEmpty() && m_client->numberOfConnections() > 0)
        return;
    NetworkActivityIndicator::shared().setVisible(false);
    m_client->setDelegate(nullptr);
    deleteLater();
}
