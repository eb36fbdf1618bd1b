/*
 * Receives the subscriptions client's replies for the lists screen. Accepted status lists go to
 * the screen's second section, a success resets the failure count, and a failure is counted by the
 * screen's shared rule.
 */
#include "SubscriptionController.h"

#include "MyListViewController.h"

SubscriptionController::SubscriptionController(MyListViewController *screen)
    : QObject(screen)
    , m_myListViewController(screen)
{
}

void SubscriptionController::requestSucceeded(const QString &)
{
    m_failed = 0;
}

void SubscriptionController::requestFailed(const QString &, const ServiceError &)
{
    MyListViewController::countFailure(m_failed);
}

void SubscriptionController::statusesReceived(const QVariantList &records, const QString &identifier)
{
    if (!m_guard.accepts(identifier) || !m_myListViewController)
        return;
    m_myListViewController->setReceivedStatuses2(records);
    m_listLoaded = true;
}

void SubscriptionController::connectionFinished(const QString &identifier)
{
    m_guard.ended(identifier);
}
