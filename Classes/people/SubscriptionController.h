#pragma once

#include "AccountTokenCache.h"
#include "ListReplyGuard.h"
#include "ServiceClientDelegate.h"

#include <QObject>
#include <QPointer>

class MyListViewController;

// The delegate of the lists screen's second client: it fills the
// "My Subscriptions" section and counts that client's failures.
class SubscriptionController : public QObject, public ServiceClientDelegate, public AccountTokenCache
{
    Q_OBJECT
public:
    explicit SubscriptionController(MyListViewController *screen);

    MyListViewController *myListViewController() const { return m_myListViewController; }
    int failed() const { return m_failed; }
    bool listLoaded() const { return m_listLoaded; }
    ListReplyGuard &guard() { return m_guard; }
    // True once the screen has sent an unsubscription.
    bool deleting() const { return m_guard.changed(); }

    void requestSucceeded(const QString &identifier) override;
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void statusesReceived(const QVariantList &records, const QString &identifier) override;
    void connectionFinished(const QString &identifier) override;

private:
    QPointer<MyListViewController> m_myListViewController;
    quint8 m_failed = 0;
    bool m_listLoaded = false;
    ListReplyGuard m_guard;
};
