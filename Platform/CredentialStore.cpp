/*
 * Keeps account passwords and token data in one backend, chosen once for the shared instance: the
 * system keyring when it is available or forced, otherwise an encrypted file. Each account has two
 * keys, made from the screen name with a "password:" or "token:" prefix. readSecret() and
 * writeSecret() wrap every backend call, pass any backend notice to the installed handler and
 * record the last error. password() and tokenData() also move values found in the old settings
 * into the backend the first time they are read.
 */
#include "CredentialStore.h"

#include "AppPaths.h"
#include "EncryptedFileCredentialBackend.h"
#include "KeychainCredentialBackend.h"
#include "LoggingCategories.h"
#include "SettingsStore.h"

#include <QDebug>

namespace {

QString passwordKey(const QString &screenName)
{
    return QStringLiteral("password:") + screenName;
}

QString tokenKey(const QString &screenName)
{
    return QStringLiteral("token:") + screenName;
}

std::unique_ptr<CredentialStore> &sharedStore()
{
    // The shared store lasts until resetShared() or the end of the program; shared() creates it on
    // first use.
    static std::unique_ptr<CredentialStore> store;
    return store;
}

CredentialStore::NoticeHandler &noticeHandler()
{
    static CredentialStore::NoticeHandler handler;
    return handler;
}

} // namespace

CredentialStore::CredentialStore(std::unique_ptr<CredentialBackend> backend, SettingsStore *legacySettings)
    : m_backend(std::move(backend))
    , m_legacy(legacySettings)
{
}

CredentialStore::~CredentialStore() = default;

QString CredentialStore::encryptedFilePath()
{
    return AppPaths::documentsDirectory() + QStringLiteral("/credentials.enc");
}

QString CredentialStore::encryptedFileKeyPath()
{
    return AppPaths::configDirectory() + QStringLiteral("/keys/credentials.key");
}

void CredentialStore::setNoticeHandler(NoticeHandler handler)
{
    noticeHandler() = std::move(handler);
}

void CredentialStore::passOnNotice()
{
    const QString notice = m_backend->takeNotice();
    if (notice.isEmpty())
        return;
    qCWarning(lcPlatform).noquote() << "credential store:" << notice;
    if (const NoticeHandler &handler = noticeHandler())
        handler(notice);
}

CredentialStore &CredentialStore::shared()
{
    auto &store = sharedStore();
    if (store)
        return *store;
    const QString forced = qEnvironmentVariable("QUILLPOST_CREDENTIALS");
    // QUILLPOST_CREDENTIALS set to "keyring" forces the keyring and "file" forces the encrypted
    // file; with any other value, or none, the keyring is used only when it is available.
    const bool useKeyring = forced == QLatin1String("keyring")
        || (forced != QLatin1String("file") && KeychainCredentialBackend::isAvailable());
    if (useKeyring) {
        store = std::make_unique<CredentialStore>(
            std::make_unique<KeychainCredentialBackend>(), &SettingsStore::standard());
    } else {
        store = std::make_unique<CredentialStore>(
            std::make_unique<EncryptedFileCredentialBackend>(encryptedFilePath(), encryptedFileKeyPath()),
            &SettingsStore::standard());
        store->setUsesFallback(true);
        // The message is logged only when no choice was forced through the variable.
        if (forced.isEmpty())
            qCInfo(lcPlatform).noquote() << QObject::tr(
                "The system keyring is not available; passwords and tokens are kept in an encrypted file instead.");
    }
    return *store;
}

void CredentialStore::resetShared()
{
    sharedStore().reset();
}

QString CredentialStore::backendName() const
{
    return m_backend->name();
}

QString CredentialStore::readSecret(const QString &key)
{
    QString value;
    QString error;
    const auto result = m_backend->read(key, &value, &error);
    passOnNotice();
    // NotFound is not treated as an error, and a failure with no message leaves m_lastError as it
    // was; in both cases the value stays as the backend left it.
    if (result == CredentialBackend::Result::Failed && !error.isEmpty()) {
        m_lastError = error;
        qCWarning(lcPlatform).noquote() << "credential store:" << error;
    }
    return value;
}

bool CredentialStore::writeSecret(const QString &key, const QString &value)
{
    QString error;
    // An empty value deletes the key instead of storing an empty secret, so remove() and clearing
    // token data both go through here.
    const auto result = value.isEmpty() ? m_backend->remove(key, &error) : m_backend->write(key, value, &error);
    passOnNotice();
    if (result == CredentialBackend::Result::Failed) {
        // A failure without a message gets one naming the backend, such as "The system keyring
        // refused to store the secret."
        m_lastError
            = error.isEmpty() ? QObject::tr("The %1 refused to store the secret.").arg(m_backend->name()) : error;
        return false;
    }
    // Success clears m_lastError, so it only ever describes the latest failed write.
    m_lastError.clear();
    return true;
}

QString CredentialStore::password(const QString &screenName)
{
    // A stored password wins; the legacy settings are consulted only when the stored one is empty
    // and settings were given.
    QString stored = readSecret(passwordKey(screenName));
    if (!stored.isEmpty() || !m_legacy)
        return stored;
    // Older versions kept the open account's password in the settings.
    QString legacy = m_legacy->stringForKey(QStringLiteral("password"));
    // The settings held a single password, for the account named under "id", so it is taken only
    // for that screen name.
    if (legacy.isEmpty() || m_legacy->stringForKey(QStringLiteral("id")) != screenName)
        return stored;
    // The legacy copy is deleted only after the backend has stored it, so a failed write leaves it
    // for the next read; the legacy value is returned either way.
    if (writeSecret(passwordKey(screenName), legacy))
        m_legacy->removeObjectForKey(QStringLiteral("password"));
    return legacy;
}

bool CredentialStore::setPassword(const QString &screenName, const QString &password)
{
    // An empty password is skipped and reported as success, whereas empty data given to
    // setTokenData removes the stored token.
    if (password.isEmpty())
        return true;
    return writeSecret(passwordKey(screenName), password);
}

QString CredentialStore::tokenData(const QString &screenName)
{
    QString stored = readSecret(tokenKey(screenName));
    // An empty screen name is never looked up in the settings, since it would be used as an empty
    // key.
    if (!stored.isEmpty() || !m_legacy || screenName.isEmpty())
        return stored;
    // Older versions kept token data in the settings under the screen name.
    // Only token data is taken: a screen name may equal another setting's key.
    QString legacy = m_legacy->stringForKey(screenName);
    // Only a value containing "oauth_token" counts as token data, so an unrelated setting under
    // the same key is left alone.
    if (!legacy.contains(QLatin1String("oauth_token")))
        return stored;
    if (writeSecret(tokenKey(screenName), legacy))
        m_legacy->removeObjectForKey(screenName);
    return legacy;
}

bool CredentialStore::setTokenData(const QString &screenName, const QString &data)
{
    return writeSecret(tokenKey(screenName), data);
}

bool CredentialStore::remove(const QString &screenName)
{
    // Both keys are removed even when the first removal fails; the result is true only if both
    // succeed, and m_lastError reflects the second call.
    const bool password = writeSecret(passwordKey(screenName), QString());
    const bool token = writeSecret(tokenKey(screenName), QString());
    return password && token;
}
