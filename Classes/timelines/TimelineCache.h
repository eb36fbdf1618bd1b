#pragma once

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

// A timeline's list on disk ("home.db" and its siblings): a versioned
// QDataStream of the records that keeps every value type the records hold
// (64-bit integers, booleans, the null marker, texts, nested maps and lists).
// Files are replaced atomically. A file that cannot be read whole (missing,
// truncated, corrupt, or written by a newer version) reads as nothing, and
// the next save replaces it.
//
// Reading decodes straight from the file's mapped bytes; the keys of the
// records, and short texts that repeat (authors' names, picture addresses),
// are made once per file and shared by every record that holds them.
class TimelineCache
{
public:
    static constexpr quint32 kMagic = 0x51505443; // "QPTC"
    static constexpr quint16 kVersion = 1;

    explicit TimelineCache(QString filePath);

    QString filePath() const { return m_filePath; }

    std::optional<QVariantList> load() const;
    bool save(const QVariantList &records) const;

    // Writes the list on a worker thread. A list given while an earlier one
    // for the same file waits replaces it: only the newest is written.
    void saveInBackground(const QVariantList &records) const;
    // Waits until every background write has reached its file (at quit;
    // load() does it too, so that a read follows the writes made before it).
    static void flushAll();

    // The records of a file read a part at a time: the first screen first,
    // the rest later. A reader that fails (a corrupt record, a missing end
    // mark) reads nothing more and says so.
    class Reader
    {
    public:
        struct Data; // the file, its bytes and the decoder's place

        ~Reader();
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;

        // The records still to come.
        qsizetype remaining() const;
        // Up to `count` more records, or nothing when the file is found
        // unreadable (then every later call fails too).
        std::optional<QVariantList> read(qsizetype count);
        // The rest, checked up to the end mark.
        std::optional<QVariantList> readRest();

    private:
        friend class TimelineCache;
        explicit Reader(std::unique_ptr<Data> data);
        std::unique_ptr<Data> d;
    };
    // A reader past the file's header, or none when the file is missing, not
    // ours, of a newer version or visibly cut short.
    std::unique_ptr<Reader> open() const;

    // The encoded form, for tests and benchmarks.
    static QByteArray encode(const QVariantList &records);
    static std::optional<QVariantList> decode(const QByteArray &bytes);

private:
    QString m_filePath;
};
