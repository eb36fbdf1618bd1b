/*
 * Reads the current account's name from settings and its password from the credential store.
 */
#include "CurrentAccount.h"

#include "CredentialStore.h"
#include "SettingsStore.h"

QString CurrentAccount::screenName()
{
    return SettingsStore::standard().stringForKey(QStringLiteral("id"));
}

QString CurrentAccount::password()
{
    const QString name = screenName();
    // With no account the store is not consulted at all.
    return name.isEmpty() ? QString() : CredentialStore::shared().password(name);
}
