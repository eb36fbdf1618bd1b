#pragma once

#include <QString>

// Where secrets are kept. Keys are opaque texts chosen by CredentialStore.
class CredentialBackend
{
public:
    enum class Result { Ok, NotFound, Failed };

    virtual ~CredentialBackend() = default;

    virtual Result read(const QString &key, QString *value, QString *error) = 0;
    virtual Result write(const QString &key, const QString &value, QString *error) = 0;
    virtual Result remove(const QString &key, QString *error) = 0;
    // Human-readable name, for messages ("system keyring", "encrypted file").
    virtual QString name() const = 0;
    // Something the user must be told about the last calls (stored secrets
    // were lost, say), once; empty when there is nothing.
    virtual QString takeNotice() { return {}; }
};
