/*
 * Gives the optional delegate callbacks empty bodies, so an owner overrides only the reply kinds
 * it handles; requestFailed() and requestSucceeded() stay pure virtual and must always be
 * implemented.
 */
#include "ServiceClientDelegate.h"

void ServiceClientDelegate::connectionFinished(const QString &) {}
void ServiceClientDelegate::imageReceived(const QByteArray &, const QString &) {}
void ServiceClientDelegate::searchResultsReceived(const QVariantList &, const QString &) {}
void ServiceClientDelegate::miscInfoReceived(const QVariantList &, const QString &) {}
void ServiceClientDelegate::userInfoReceived(const QVariantList &, const QString &) {}
void ServiceClientDelegate::directMessagesReceived(const QVariantList &, const QString &) {}
void ServiceClientDelegate::statusesReceived(const QVariantList &, const QString &) {}
void ServiceClientDelegate::receivedObject(const QVariantMap &, const QString &) {}
