/*
 * Keeps all secrets as one map from key to text, serialised with QDataStream and sealed with
 * AES-256-GCM under a 32-byte random key held in a separate file. Each read, write and remove
 * loads and decrypts the whole file; writes, and removes that find the key, re-encrypt the map and
 * replace the file atomically. The key is read once and cached in m_key. When the data file cannot
 * be read because its key is missing or damaged, or the data fails to decrypt or parse, setAside()
 * renames it out of the way and leaves a notice for takeNotice(). The call then goes on as on an
 * empty store. A key file that only cannot be opened just fails the call.
 */
#include "EncryptedFileCredentialBackend.h"

#include "AtomicFile.h"
#include "LoggingCategories.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <utility>

namespace {

constexpr char kMagic[] = "QPCRED1";
// The size leaves out the string's terminating NUL, giving 7 bytes of magic at the start of the
// file.
constexpr int kMagicSize = sizeof(kMagic) - 1;
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray encrypt(const QByteArray &key, const QByteArray &plain)
{
    // A fresh random nonce for every seal, stored in the file beside the ciphertext so decrypt()
    // can read it back.
    QByteArray nonce(kNonceSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceSize) != 1)
        return {};
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // GCM output is as long as its input; the extra tag-sized room is only slack and is cut off by
    // truncate() below.
    QByteArray cipher(plain.size() + kTagSize, Qt::Uninitialized);
    int len = 0;
    int total = 0;
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
               reinterpret_cast<const unsigned char *>(key.constData()),
               reinterpret_cast<const unsigned char *>(nonce.constData()))
            != 1
        || EVP_EncryptUpdate(
               ctx.get(), out, &len, reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()))
            != 1)
        return {};
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), out + total, &len) != 1)
        return {};
    total += len;
    QByteArray tag(kTagSize, Qt::Uninitialized);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        return {};
    cipher.truncate(total);
    // Layout: magic (7) + nonce (12) + ciphertext + tag (16). An empty return means sealing
    // failed.
    return QByteArray(kMagic, kMagicSize) + nonce + cipher + tag;
}

bool decrypt(const QByteArray &key, const QByteArray &file, QByteArray *plain)
{
    // Anything shorter than the 35 bytes of magic, nonce and tag, or without the magic, is refused
    // before any decryption.
    if (file.size() < kMagicSize + kNonceSize + kTagSize || !file.startsWith(QByteArray(kMagic, kMagicSize)))
        return false;
    const QByteArray nonce = file.mid(kMagicSize, kNonceSize);
    // The ciphertext is everything between the nonce and the last 16 bytes.
    const QByteArray cipher = file.mid(kMagicSize + kNonceSize, file.size() - kMagicSize - kNonceSize - kTagSize);
    QByteArray tag = file.right(kTagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(cipher.size() + kTagSize, Qt::Uninitialized);
    int len = 0;
    int total = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
               reinterpret_cast<const unsigned char *>(key.constData()),
               reinterpret_cast<const unsigned char *>(nonce.constData()))
            != 1
        || EVP_DecryptUpdate(
               ctx.get(), dst, &len, reinterpret_cast<const unsigned char *>(cipher.constData()), int(cipher.size()))
            != 1)
        return false;
    total = len;
    // The expected tag is set before the final step, which fails when the key is wrong or any byte
    // of the file was altered, so damage is found here rather than in parsing.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), dst + total, &len) != 1)
        return false;
    total += len;
    out.truncate(total);
    *plain = out;
    return true;
}

} // namespace

EncryptedFileCredentialBackend::EncryptedFileCredentialBackend(QString dataPath, QString keyPath)
    : m_dataPath(std::move(dataPath))
    , m_keyPath(std::move(keyPath))
{
}

QString EncryptedFileCredentialBackend::unreadableCopyPath(const QString &path)
{
    // One fixed suffix, so each set-aside replaces the previous copy of the same file.
    return path + QStringLiteral(".unreadable");
}

EncryptedFileCredentialBackend::KeyState EncryptedFileCredentialBackend::loadKey()
{
    // Cached after the first good load; a key loaded or created once is used for the life of the
    // object, unless setAside() clears it.
    if (!m_key.isEmpty())
        return KeyState::Loaded;
    QFile file(m_keyPath);
    if (!file.exists())
        return KeyState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return KeyState::Unreadable;
    const QByteArray key = file.readAll();
    // Only a file of exactly 32 bytes counts as a key; an empty or truncated file is Damaged.
    if (key.size() != kKeySize)
        return KeyState::Damaged;
    m_key = key;
    return KeyState::Loaded;
}

bool EncryptedFileCredentialBackend::createKey(QString *error)
{
    QByteArray key(kKeySize, Qt::Uninitialized);
    // The new key is written to the key file before it is used for any data.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeySize) != 1
        || !AtomicFile::write(m_keyPath, key)) {
        if (error)
            *error = QStringLiteral("cannot create the key file %1").arg(m_keyPath);
        return false;
    }
    m_key = key;
    return true;
}

bool EncryptedFileCredentialBackend::setAside(const QString &reason, bool withKey, QString *error)
{
    const auto moveAside = [](const QString &path) {
        const QString copy = unreadableCopyPath(path);
        // QFile::rename does not overwrite, so an older copy is removed first; only the latest
        // set-aside survives.
        QFile::remove(copy);
        return QFile::rename(path, copy);
    };
    // With withKey, the key file is moved only after the data file was.
    if (!moveAside(m_dataPath) || (withKey && !moveAside(m_keyPath))) {
        if (error)
            *error = QStringLiteral("%1, and it cannot be moved aside").arg(reason);
        return false;
    }
    // An empty m_key makes the next save create a new key.
    if (withKey)
        m_key.clear();
    qCWarning(lcPlatform).noquote() << "credential store:" << reason << "- moved aside to"
                                    << unreadableCopyPath(m_dataPath) << "; a new store begins";
    // Kept until takeNotice() hands it out.
    m_notice = QCoreApplication::translate("EncryptedFileCredentialBackend",
        "The stored passwords and sign-ins could not be read (%1). They were set aside and a new store was "
        "started: enter the passwords of your accounts again, and sign in again where you are asked to.")
                   .arg(reason);
    // True: the caller carries on with the empty map.
    return true;
}

bool EncryptedFileCredentialBackend::loadEntries(QMap<QString, QString> *entries, QString *error)
{
    // Cleared first, so every path, a set-aside included, leaves an empty map unless entries are
    // actually read.
    entries->clear();
    QFile file(m_dataPath);
    // No data file yet is an empty store, not an error, and the key is not needed then.
    if (!file.exists())
        return true;
    // A store that can never be read again (its key gone or damaged, the
    // file damaged) would refuse every write for ever: it is moved aside,
    // kept for whoever can recover it, and a new one begins.
    switch (loadKey()) {
    case KeyState::Loaded:
        break;
    case KeyState::Missing:
        // Only the data moves aside, since there is no key file to move; the next save writes a
        // new key.
        return setAside(QStringLiteral("its key file %1 is missing").arg(m_keyPath), false, error);
    case KeyState::Damaged:
        // The damaged key is moved too, so the next save creates a new one instead of failing on
        // it.
        return setAside(QStringLiteral("its key file %1 is damaged").arg(m_keyPath), true, error);
    case KeyState::Unreadable:
        // Perhaps only for now (permissions): nothing is moved.
        if (error)
            *error = QStringLiteral("the key file %1 cannot be opened").arg(m_keyPath);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray plain;
    if (!decrypt(m_key, file.readAll(), &plain))
        return setAside(QStringLiteral("%1 cannot be decrypted").arg(m_dataPath), false, error);
    QDataStream in(plain);
    in.setVersion(QDataStream::Qt_6_0);
    in >> *entries;
    // The decrypted bytes are overwritten once parsed, leaving the secrets only in the map.
    plain.fill('\0');
    if (in.status() != QDataStream::Ok) {
        entries->clear();
        // A partly read map is dropped rather than returned.
        return setAside(QStringLiteral("%1 is damaged").arg(m_dataPath), false, error);
    }
    return true;
}

bool EncryptedFileCredentialBackend::saveEntries(const QMap<QString, QString> &entries, QString *error)
{
    // Creates a key on the first save, or after a set-aside cleared it.
    if (loadKey() != KeyState::Loaded && !createKey(error))
        return false;
    QByteArray plain;
    {
        QDataStream out(&plain, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << entries;
    }
    const QByteArray sealed = encrypt(m_key, plain);
    // The serialised plaintext is overwritten as soon as it is sealed.
    plain.fill('\0');
    if (sealed.isEmpty() || !AtomicFile::write(m_dataPath, sealed)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(m_dataPath);
        return false;
    }
    return true;
}

CredentialBackend::Result EncryptedFileCredentialBackend::read(const QString &key, QString *value, QString *error)
{
    QMap<QString, QString> entries;
    if (!loadEntries(&entries, error))
        return Result::Failed;
    const auto it = entries.constFind(key);
    if (it == entries.constEnd())
        return Result::NotFound;
    // value may be null to test only whether the key exists.
    if (value)
        *value = it.value();
    return Result::Ok;
}

CredentialBackend::Result EncryptedFileCredentialBackend::write(
    const QString &key, const QString &value, QString *error)
{
    QMap<QString, QString> entries;
    if (!loadEntries(&entries, error))
        return Result::Failed;
    // Replaces any value already stored under the key.
    entries.insert(key, value);
    return saveEntries(entries, error) ? Result::Ok : Result::Failed;
}

CredentialBackend::Result EncryptedFileCredentialBackend::remove(const QString &key, QString *error)
{
    QMap<QString, QString> entries;
    if (!loadEntries(&entries, error))
        return Result::Failed;
    // Removing a key that is absent counts as success and leaves the file untouched.
    if (entries.remove(key) == 0)
        return Result::Ok;
    return saveEntries(entries, error) ? Result::Ok : Result::Failed;
}

QString EncryptedFileCredentialBackend::takeNotice()
{
    // Returns the pending notice and clears it, so each notice is handed out once.
    return std::exchange(m_notice, QString());
}

QString EncryptedFileCredentialBackend::name() const
{
    return QStringLiteral("encrypted file");
}
