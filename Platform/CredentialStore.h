#pragma once

#include "CredentialBackend.h"

#include <QString>

#include <functional>
#include <memory>

class SettingsStore;

// The secure store of each account's password and OAuth token data, keyed by
// screen name. Values left in the settings by older versions (the current
// account's "password", token data under the screen name itself) are moved in
// on first read and removed from the settings.
class CredentialStore
{
public:
    CredentialStore(std::unique_ptr<CredentialBackend> backend, SettingsStore *legacySettings);
    ~CredentialStore();

    // The application's store: the system keyring when a Secret Service
    // answers, otherwise the encrypted file. QUILLPOST_CREDENTIALS=file or
    // =keyring forces one.
    static CredentialStore &shared();
    static void resetShared();
    // The encrypted file and its key, where the file store keeps them.
    static QString encryptedFilePath();
    static QString encryptedFileKeyPath();

    // Receives what the user must be told about the store, such as that its
    // secrets could not be read and must be entered again; the shell shows
    // it. Without a receiver it is only logged.
    using NoticeHandler = std::function<void(const QString &notice)>;
    static void setNoticeHandler(NoticeHandler handler);

    QString password(const QString &screenName);
    // An empty password is no password: it stores nothing and never removes
    // the one stored (remove() does that).
    bool setPassword(const QString &screenName, const QString &password);

    QString tokenData(const QString &screenName);
    // An empty text stores the absence of a token.
    bool setTokenData(const QString &screenName, const QString &data);

    bool remove(const QString &screenName);

    // Why the last write failed, for the message shown to the user.
    QString lastError() const { return m_lastError; }
    QString backendName() const;
    bool usesFallback() const { return m_usesFallback; }
    void setUsesFallback(bool fallback) { m_usesFallback = fallback; }

private:
    void passOnNotice();
    QString readSecret(const QString &key);
    bool writeSecret(const QString &key, const QString &value);

    std::unique_ptr<CredentialBackend> m_backend;
    SettingsStore *m_legacy;
    QString m_lastError;
    bool m_usesFallback = false;
};
