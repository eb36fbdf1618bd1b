#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <compare>

// A row's address in a TableView: its section and its row inside that section.
// The default value ({-1, -1}) means "no row".
struct IndexPath
{
    int section = -1;
    int row = -1;

    bool isValid() const { return section >= 0 && row >= 0; }

    friend bool operator==(const IndexPath &, const IndexPath &) = default;
    // clang-tidy 14 takes the 0 its defaulted comparison is made of for a null pointer.
    friend auto operator<=>(const IndexPath &, const IndexPath &) = default; // NOLINT(modernize-use-nullptr)
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.row);
}

Q_DECLARE_METATYPE(IndexPath)
