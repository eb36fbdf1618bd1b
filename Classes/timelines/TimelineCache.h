#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

// A timeline's list on disk ("home.db" and its siblings): a versioned
// QDataStream of the records that keeps every value type the records hold
// (64-bit integers, booleans, the null marker, texts, nested maps and lists).
// Files are replaced atomically. A file that cannot be read whole (missing,
// truncated, corrupt, or written by a newer version) reads as nothing, and
// the next save replaces it.
class TimelineCache
{
public:
    static constexpr quint32 kMagic = 0x51505443; // "QPTC"
    static constexpr quint16 kVersion = 1;

    explicit TimelineCache(QString filePath);

    QString filePath() const { return m_filePath; }

    std::optional<QVariantList> load() const;
    bool save(const QVariantList &records) const;

    // The encoded form, for tests and benchmarks.
    static QByteArray encode(const QVariantList &records);
    static std::optional<QVariantList> decode(const QByteArray &bytes);

private:
    QString m_filePath;
};
