/*
 * Stores passwords as pbkdf2-sha256$iterations$salt$digest, with the salt and the 32-byte
 * PBKDF2-HMAC-SHA256 digest in lowercase hex. hash() always uses 20000 iterations and a fresh
 * 16-byte salt. verify() reads the count back from the stored text, so a string written with
 * another count still verifies.
 */
#include "PasswordHasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kIterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string toHex(const unsigned char *data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0xF];
    }
    return out;
}

// Accepts only lowercase hex of even length, as toHex() writes it; an uppercase digit or an odd
// length fails.
bool fromHex(const std::string &hex, std::vector<unsigned char> &out)
{
    if (hex.size() % 2)
        return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = hex[i + k];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else
                return false;
        }
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

// Throws instead of returning the zeroed buffer when OpenSSL reports a failure.
std::vector<unsigned char> derive(const std::string &password, const std::vector<unsigned char> &salt, int iterations)
{
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
            static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out.data())
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

std::string PasswordHasher::hash(const std::string &password)
{
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a salt");
    const auto digest = derive(password, salt, kIterations);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + toHex(salt.data(), salt.size()) + "$"
        + toHex(digest.data(), digest.size());
}

bool PasswordHasher::verify(const std::string &password, const std::string &stored)
{
    const std::string prefix = "pbkdf2-sha256$";
    // An empty stored string, or one with another prefix, fails here, so it never matches any
    // password.
    if (stored.compare(0, prefix.size(), prefix) != 0)
        return false;
    const auto second = stored.find('$', prefix.size());
    const auto third = second == std::string::npos ? second : stored.find('$', second + 1);
    if (third == std::string::npos)
        return false;
    int iterations = 0;
    try {
        // stoi throws on a count that is not a number or does not fit an int, and either case
        // means no match.
        iterations = std::stoi(stored.substr(prefix.size(), second - prefix.size()));
    } catch (...) {
        return false;
    }
    std::vector<unsigned char> salt, expected;
    // Counts outside 1 to 10,000,000 are refused, so a stored string cannot ask for an arbitrarily
    // long derivation. The digest must be exactly 32 bytes, which keeps the comparison below
    // within both buffers.
    if (iterations < 1 || iterations > 10'000'000 || !fromHex(stored.substr(second + 1, third - second - 1), salt)
        || !fromHex(stored.substr(third + 1), expected) || expected.size() != kHashBytes)
        return false;
    const auto digest = derive(password, salt, iterations);
    // Compares the fresh digest with the stored one in constant time.
    return CRYPTO_memcmp(digest.data(), expected.data(), kHashBytes) == 0;
}
