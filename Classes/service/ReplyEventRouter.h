#pragma once

#include "JsonEventHandler.h"

#include <QByteArray>
#include <QString>

#include <array>

class RecordAssembler;

// Turns the reader's events into assembler calls. Keeps the current key (the
// last map key read) and converts values on the way: entities in texts,
// "created_at" texts to seconds, numbers to 64-bit integers, ids sent as
// texts of digits ("id": "4", "in_reply_to_status_id": "12") to 64-bit
// integers, and the first two numbers under "coordinates" to a pair of texts. A value that arrives with no
// current key is dropped. One router serves one reply, so each reply starts
// with no current key.
class ReplyEventRouter final : public JsonEventHandler
{
public:
    explicit ReplyEventRouter(RecordAssembler &assembler);

    void nullValue() override;
    void booleanValue(bool value) override;
    void numberValue(QByteArrayView text) override;
    void stringValue(QByteArrayView text) override;
    void mapKey(QByteArrayView key) override;
    void startMap() override;
    void endMap() override;
    void startArray() override;
    void endArray() override;

private:
    enum class KeyKind { None, Plain, CreatedAt, Coordinates, Id };

    struct SharedKey
    {
        QByteArray bytes;
        QString text;
        KeyKind kind = KeyKind::None;
    };

    static KeyKind kindOf(const QString &key);
    void setKey(QByteArrayView key);
    void clearKey();

    RecordAssembler &m_assembler;
    QString m_key;
    KeyKind m_keyKind = KeyKind::None;
    QString m_firstCoordinate; // the first number read under "coordinates"
    bool m_hasFirstCoordinate = false;
    // Replies repeat the same few dozen keys: a small open-addressed table
    // shares their texts (one allocation per distinct key) and their kinds.
    // Keys beyond its room are converted each time.
    static constexpr size_t keySlots = 256;
    std::array<SharedKey, keySlots> m_sharedKeys;
};
