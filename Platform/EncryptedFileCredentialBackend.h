#pragma once

#include "CredentialBackend.h"

#include <QByteArray>
#include <QMap>

// Secrets for machines without a Secret Service: one file encrypted with
// AES-256-GCM. The key lives in another folder, in its own file readable by
// the owner only, so the data file alone gives nothing away. Both files are
// written atomically.
//
// A data file that cannot be read any more (its key file gone, for example
// after the config folder was reset, or either file damaged) is renamed to
// unreadableCopyPath() (a damaged key file likewise) and an empty store
// begins, with a notice for the user: every write would fail otherwise.
class EncryptedFileCredentialBackend : public CredentialBackend
{
public:
    EncryptedFileCredentialBackend(QString dataPath, QString keyPath);

    static QString unreadableCopyPath(const QString &path);

    Result read(const QString &key, QString *value, QString *error) override;
    Result write(const QString &key, const QString &value, QString *error) override;
    Result remove(const QString &key, QString *error) override;
    QString takeNotice() override;
    QString name() const override;

private:
    enum class KeyState { Loaded, Missing, Damaged, Unreadable };

    KeyState loadKey();
    bool createKey(QString *error);
    bool loadEntries(QMap<QString, QString> *entries, QString *error);
    bool saveEntries(const QMap<QString, QString> &entries, QString *error);
    // Moves the data file (and the key file, withKey) aside; false when that fails.
    bool setAside(const QString &reason, bool withKey, QString *error);

    QString m_dataPath;
    QString m_keyPath;
    QByteArray m_key;
    QString m_notice;
};
