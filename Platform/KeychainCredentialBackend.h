#pragma once

#include "CredentialBackend.h"

// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) through
// QtKeychain. Never falls back to QtKeychain's own clear-text store.
class KeychainCredentialBackend : public CredentialBackend
{
public:
    explicit KeychainCredentialBackend(QString service = QStringLiteral("Quillpost"));

    // True when a secret service answers on this session (a locked or
    // refusing keyring still counts: its refusals are reported per call).
    static bool isAvailable(const QString &service = QStringLiteral("Quillpost"));

    Result read(const QString &key, QString *value, QString *error) override;
    Result write(const QString &key, const QString &value, QString *error) override;
    Result remove(const QString &key, QString *error) override;
    QString name() const override;

private:
    QString m_service;
};
