#pragma once

#include <cstdint>
#include <string>

// FNV-1a over a text's bytes: a stable number to draw a name's or a code's
// picture from (the same text, the same picture, on every machine).
inline std::uint64_t nameHash(const std::string &text)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}
