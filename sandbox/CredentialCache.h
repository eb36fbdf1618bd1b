#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// Remembers passwords that passed the slow hash check, so that a client
// sending HTTP Basic with every request pays for PBKDF2 once. Only a keyed
// digest (HMAC-SHA256 under a per-process random key) of the password and
// its stored hash is kept, in memory.
class CredentialCache
{
public:
    CredentialCache();

    bool contains(std::int64_t userId, const std::string &password, const std::string &storedHash);
    void insert(std::int64_t userId, const std::string &password, const std::string &storedHash);

private:
    std::string digest(const std::string &password, const std::string &storedHash) const;

    std::string m_key;
    std::mutex m_mutex;
    std::map<std::int64_t, std::string> m_entries;
};
