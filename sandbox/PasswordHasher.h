#pragma once

#include <string>

// Salted PBKDF2-SHA256 password hashes: "pbkdf2-sha256$ITER$SALT$HASH" with
// salt and hash in hexadecimal. Passwords never reach the store in clear.
class PasswordHasher
{
public:
    static std::string hash(const std::string &password);
    // Constant-time comparison; an empty or malformed stored hash never matches.
    static bool verify(const std::string &password, const std::string &stored);
};
