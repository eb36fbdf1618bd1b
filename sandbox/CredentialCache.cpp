/*
 * Remembers, per user id, an HMAC-SHA256 of a password and its stored hash under a random 32-byte
 * key made when the cache is built, so the cache holds no password and its entries mean nothing to
 * another instance; a mutex guards the map across threads.
 */
#include "CredentialCache.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

CredentialCache::CredentialCache()
    : m_key(32, '\0')
{
    if (RAND_bytes(reinterpret_cast<unsigned char *>(m_key.data()), static_cast<int>(m_key.size())) != 1)
        throw std::runtime_error("no random bytes");
}

std::string CredentialCache::digest(const std::string &password, const std::string &storedHash) const
{
    // The stored hash changes with the password, so a changed password
    // never matches an old entry.
    const std::string message = storedHash + '\0' + password;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_key.data(), static_cast<int>(m_key.size()),
        reinterpret_cast<const unsigned char *>(message.data()), message.size(), out, &length);
    return std::string(reinterpret_cast<const char *>(out), length);
}

bool CredentialCache::contains(std::int64_t userId, const std::string &password, const std::string &storedHash)
{
    const std::string d = digest(password, storedHash);
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(userId);
    // CRYPTO_memcmp takes the same time wherever the bytes differ; the length check comes first
    // because it compares a fixed count.
    return it != m_entries.end() && it->second.size() == d.size()
        && CRYPTO_memcmp(it->second.data(), d.data(), d.size()) == 0;
}

void CredentialCache::insert(std::int64_t userId, const std::string &password, const std::string &storedHash)
{
    const std::string d = digest(password, storedHash);
    std::lock_guard lock(m_mutex);
    // One entry per user: a later insert replaces the earlier digest.
    m_entries[userId] = d;
}
