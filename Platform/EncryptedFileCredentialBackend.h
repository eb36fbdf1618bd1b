#pragma once

#include "CredentialBackend.h"

#include <QByteArray>
#include <QMap>

// Secrets for machines without a Secret Service: one file encrypted with
// AES-256-GCM. The key lives in another folder, in its own file readable by
// the owner only, so the data file alone gives nothing away. Both files are
// written atomically.
class EncryptedFileCredentialBackend : public CredentialBackend
{
public:
    EncryptedFileCredentialBackend(const QString &dataPath, const QString &keyPath);

    Result read(const QString &key, QString *value, QString *error) override;
    Result write(const QString &key, const QString &value, QString *error) override;
    Result remove(const QString &key, QString *error) override;
    QString name() const override;

private:
    bool loadKey(bool create, QString *error);
    bool loadEntries(QMap<QString, QString> *entries, QString *error);
    bool saveEntries(const QMap<QString, QString> &entries, QString *error);

    QString m_dataPath;
    QString m_keyPath;
    QByteArray m_key;
};
