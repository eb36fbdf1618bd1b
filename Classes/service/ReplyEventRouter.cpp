/*
 * Receives the JSON reader's events for one reply and forwards them to a RecordAssembler under the
 * current key, converting each value by the kind of that key. setKey looks the key's bytes up in a
 * table held by the router, so a repeated key reuses one QString and a kind worked out once.
 * Boolean, string and number values clear the key after delivery; a null and the first coordinate
 * number leave it set. Map and array events pass the current key through unchanged.
 */
#include "ReplyEventRouter.h"

#include "RecordAssembler.h"
#include "RecordKeys.h"
#include "RecordValue.h"
#include "ReplyValues.h"

#include <QStringList>

#include <optional>

#include <cstring>

namespace {

size_t keyHash(QByteArrayView key)
{
    // The hash is reduced modulo keySlots in setKey to give the key's home slot.
    size_t hash = 2166136261U; // FNV-1a
    for (const char c : key)
        hash = (hash ^ quint8(c)) * 16777619U;
    return hash;
}

// How far a key's slot may lie from its home slot.
constexpr size_t maxProbes = 8;

// An id sent as text: an optional minus and digits that fit a 64-bit
// integer, nothing else.
std::optional<qint64> idFromText(QByteArrayView text)
{
    // "-12" gives -12, while "-", "", "12a" and "+5" give nothing and the text stays a string.
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    // Digits beyond the 64-bit range make toLongLong fail, so such an id also stays text.
    const qint64 id = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

ReplyEventRouter::ReplyEventRouter(RecordAssembler &assembler)
    : m_assembler(assembler)
{
}

void ReplyEventRouter::setKey(QByteArrayView key)
{
    const size_t home = keyHash(key);
    // Linear probing over at most maxProbes slots from home. Slots are filled once and never
    // emptied, so a key stored once is always found again along the same path before any empty
    // slot.
    for (size_t probe = 0; probe < maxProbes; ++probe) {
        SharedKey &slot = m_sharedKeys[(home + probe) % keySlots];
        // A new key claims the first empty slot on its path; the comparison below then matches it
        // at once.
        if (slot.kind == KeyKind::None) {
            slot.bytes = key.toByteArray();
            slot.text = QString::fromUtf8(key);
            slot.kind = kindOf(slot.text);
        }
        // Sizes are compared first; an empty key equal in size needs no memcmp, which would
        // otherwise read from an empty view.
        if (slot.bytes.size() == key.size()
            && (key.isEmpty() || std::memcmp(slot.bytes.constData(), key.data(), size_t(key.size())) == 0)) {
            m_key = slot.text;
            m_keyKind = slot.kind;
            return;
        }
    }
    // All probed slots hold other keys, so this key is decoded and classified on every occurrence.
    m_key = QString::fromUtf8(key);
    m_keyKind = kindOf(m_key);
}

ReplyEventRouter::KeyKind ReplyEventRouter::kindOf(const QString &key)
{
    if (key == RecordKeys::createdAt())
        return KeyKind::CreatedAt;
    if (key == RecordKeys::coordinates())
        return KeyKind::Coordinates;
    // Any key ending in "_id" counts, e.g. "in_reply_to_status_id" or "from_user_id", as well as
    // plain "id".
    if (key == RecordKeys::id() || key.endsWith(QLatin1String("_id")))
        return KeyKind::Id;
    return KeyKind::Plain;
}

void ReplyEventRouter::clearKey()
{
    m_key.clear();
    m_keyKind = KeyKind::None;
}

void ReplyEventRouter::mapKey(QByteArrayView key)
{
    setKey(key);
    // A new key drops a first coordinate still waiting for its partner.
    m_hasFirstCoordinate = false;
}

void ReplyEventRouter::startMap()
{
    // The key is not cleared, so the map's own first key replaces it through mapKey.
    m_assembler.startDictionaryWithKey(m_key);
}

void ReplyEventRouter::endMap()
{
    m_assembler.endDictionary();
}

void ReplyEventRouter::startArray()
{
    m_assembler.startArrayWithKey(m_key);
}

void ReplyEventRouter::endArray()
{
    m_assembler.endArray();
}

void ReplyEventRouter::nullValue()
{
    // A null leaves the key in place: the next plain value under an array's
    // key still lands there.
    if (m_keyKind != KeyKind::None)
        m_assembler.addValue(RecordValue::null(), m_key);
}

void ReplyEventRouter::booleanValue(bool value)
{
    if (m_keyKind == KeyKind::None)
        return;
    m_assembler.addValue(QVariant(value), m_key);
    // Clearing means a later value reaches the assembler only after a new mapKey.
    clearKey();
}

void ReplyEventRouter::stringValue(QByteArrayView text)
{
    if (m_keyKind == KeyKind::None)
        return;
    // Entities are ASCII, so they are replaced before the text is decoded.
    const QByteArray decoded = text.contains('&') ? ReplyValues::decodeEntities(text) : QByteArray();
    // Without "&" decoded stays null and the original bytes are used, avoiding a copy.
    const QByteArrayView bytes = decoded.isNull() ? text : QByteArrayView(decoded);
    std::optional<qint64> id;
    if (m_keyKind == KeyKind::Id)
        id = idFromText(bytes);
    // "created_at" texts become seconds; a text matching neither date form gives 0.
    if (m_keyKind == KeyKind::CreatedAt)
        m_assembler.addValue(QVariant(ReplyValues::dateSeconds(bytes)), m_key);
    else if (id)
        m_assembler.addValue(QVariant(*id), m_key);
    else
        m_assembler.addValue(QVariant(QString::fromUtf8(bytes)), m_key);
    clearKey();
}

void ReplyEventRouter::numberValue(QByteArrayView text)
{
    switch (m_keyKind) {
    case KeyKind::None:
        return;
    case KeyKind::Coordinates:
        // For [37.78, -122.4] the first number is held and nothing is sent; the second sends
        // {"37.78", "-122.4"} with the second passed through cutCoordinate.
        if (!m_hasFirstCoordinate) {
            m_firstCoordinate = QString::fromLatin1(text);
            m_hasFirstCoordinate = true;
            return;
        }
        m_assembler.addValue(QVariant(QStringList{m_firstCoordinate, ReplyValues::cutCoordinate(text)}), m_key);
        m_hasFirstCoordinate = false;
        break;
    default:
        // Only the leading integer is kept: "12.9" gives 12 and "1e3" gives 1.
        m_assembler.addValue(QVariant(ReplyValues::leadingInt64(text)), m_key);
        break;
    }
    clearKey();
}
