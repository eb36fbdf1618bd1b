// How values are converted on their way from the reply into a record: texts,
// dates, numbers and coordinates. A flat object read by the search assembler
// keeps every value in one record, which isolates the conversion.
#include "ReplyValues.h"
#include "RecordsTesting.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Parses the object as a search reply, where a flat object must give exactly one record. value(0)
// returns an empty map when no record came, so a failed parse reaches the comparisons instead of
// crashing.
QVariantMap flatRecord(const QByteArray &object)
{
    const ReplyParseResult result = parseReply(object, RequestSearch, ResponseSearch);
    EXPECT_FALSE(result.failure.has_value()) << object.constData();
    EXPECT_EQ(result.records.size(), 1) << object.constData();
    return result.records.value(0).toMap();
}

// Shorthand for one value of the single record.
QVariant valueIn(const QByteArray &object, const QString &key)
{
    return flatRecord(object).value(key);
}

} // namespace

// &gt;, &lt;, &amp; and &quot; are replaced in that order, case-insensitively, each over the
// result of the previous one.
TEST(ReplyValues, EntitiesAreReplacedInOrderIgnoringCase)
{
    const struct
    {
        const char *sent;
        const char *stored;
    } cases[] = {
        {"&amp;lt;b&amp;gt;", "&lt;b&gt;"}, // "&amp;" is replaced after "&lt;" and "&gt;"
        {"a &lt;3 b &GT; c", "a <3 b > c"},
        {"Tea &Amp; toast", "Tea & toast"},
        {"&quot;quoted&quot;", "\"quoted\""},
        {"&amp;quot;", "\""}, // "&quot;" runs last, over the result of "&amp;"
        {"no entities & here", "no entities & here"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto &c : cases) {
        const QByteArray body = QByteArray(R"({"text": ")") + c.sent + R"("})";
        EXPECT_EQ(valueIn(body, QStringLiteral("text")), QVariant(QString::fromUtf8(c.stored))) << c.sent;
    }
}

// Both date layouts are accepted in any letter case and with a one-digit day, as "tue, 2 mar 2010"
// shows. Each becomes seconds since 1970.
TEST(ReplyValues, CreatedAtTextsBecomeSecondsSince1970)
{
    const struct
    {
        const char *sent;
        qint64 seconds;
    } cases[] = {
        {"Wed Apr 08 19:22:10 +0000 2009", 1239218530}, {"Wed, 08 Apr 2009 19:22:10 +0000", 1239218530},
        {"Tue Mar 02 11:05:59 +0000 2010", 1267527959}, {"tue, 2 mar 2010 11:05:59 +0000", 1267527959},
        {"Sun Jan 01 00:00:00 +0000 2040", 2208988800}, // past 2038: no 32-bit wrap
        // A text that is no date, or only part of one, gives no date at all:
        // 0, never a day of 1900 made from the parts that were read.
        {"yesterday", 0}, {"not a date", 0}, {"", 0}, {"Wed Apr 08 25:22:10 +0000 2009", 0}, // the hour out of range
        {"Wed Apr 08 19:22:10 +0000", 0}, // no year
        {"Wed, 08 Apr 2009 +0000", 0}, // no time
        {"Wed Apr 08 19:22:10 -0500 2009", 0}, // another zone than the service's
    };
    for (const auto &c : cases) {
        const QByteArray body = QByteArray(R"({"created_at": ")") + c.sent + R"("})";
        const QVariant value = valueIn(body, QStringLiteral("created_at"));
        // The type must be qint64 even for a failed date, so a bad date gives the number 0, not a
        // text or the null marker.
        EXPECT_EQ(value.metaType(), QMetaType::fromType<qint64>()) << c.sent;
        EXPECT_EQ(value.toLongLong(), c.seconds) << c.sent;
    }
}

// Conversion is chosen by the key created_at, not by whether the text looks like a date.
TEST(ReplyValues, CreatedAtIsConvertedAtAnyDepthAndOnlyUnderThatKey)
{
    const QVariantMap record = flatRecord(
        R"({"when": "Wed Apr 08 19:22:10 +0000 2009", "inner": {"created_at": "Wed Apr 08 19:22:10 +0000 2009"}})");
    // The converted created_at is read from the record's top level, though it was sent inside
    // inner.
    EXPECT_EQ(record.value(QStringLiteral("created_at")), QVariant(qint64(1239218530)));
    // when holds the same date text but is kept as text.
    EXPECT_EQ(record.value(QStringLiteral("when")), QVariant(QStringLiteral("Wed Apr 08 19:22:10 +0000 2009")));
}

// Only the leading digits are read. Fractions are cut toward zero ("-1.9" gives -1), exponents are
// ignored ("2e5" gives 2), and overflow clamps to the 64-bit limits.
TEST(ReplyValues, NumbersBecome64BitIntegersFromTheirLeadingDigits)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const struct
    {
        const char *sent;
        qint64 stored;
    } cases[] = {
        {"4294967396", 4294967396}, // above 2^32, stored whole
        {"9223372036854775807", max},
        {"-42", -42},
        {"0.02", 0},
        {"1.9", 1},
        {"-1.9", -1},
        {"2e5", 2},
        {"123456789012345678901234567890", max}, // beyond 64 bits: held at the limit
        {"-123456789012345678901234567890", min},
    };
    for (const auto &c : cases) {
        const QByteArray body = QByteArray(R"({"id": )") + c.sent + "}";
        const QVariant value = valueIn(body, QStringLiteral("id"));
        EXPECT_EQ(value.metaType(), QMetaType::fromType<qint64>()) << c.sent;
        EXPECT_EQ(value.toLongLong(), c.stored) << c.sent;
    }
}

// JSON true and false stay booleans. null is stored as the marker, so its key is present, while a
// key never sent stays absent.
TEST(ReplyValues, BooleansAndNullsAreKeptAsSuch)
{
    const QVariantMap record = flatRecord(R"({"following": true, "protected": false, "url": null})");
    EXPECT_EQ(record.value(QStringLiteral("following")), QVariant(true));
    EXPECT_EQ(record.value(QStringLiteral("protected")), QVariant(false));
    EXPECT_TRUE(RecordValue::isNull(record.value(QStringLiteral("url"))));
    EXPECT_FALSE(record.contains(QStringLiteral("missing")));
}

// Only the first two numbers are kept, as texts in their sent form, and they are found inside
// nested arrays too. The second is cut to at most ten characters, so "126.9779691" becomes
// "126.977969" while the first keeps all its digits.
TEST(ReplyValues, CoordinatesKeepTheFirstTwoNumbersAsTextsWithTheSecondCut)
{
    const struct
    {
        const char *sent;
        QStringList stored;
    } cases[] = {
        {"[37.5665351, 126.9779691]", {"37.5665351", "126.977969"}},
        {"[-0.1234567891, -51.99999999]", {"-0.1234567891", "-51.999999"}},
        {"[1, 2, 3, 4]", {"1", "2"}},
        {"[[[1.5, 2.5], [3.5, 4.5]]]", {"1.5", "2.5"}},
        {"[10, 20.5]", {"10", "20.5"}},
    };
    for (const auto &c : cases) {
        const QByteArray body = QByteArray(R"({"coordinates": )") + c.sent + R"(, "after": 1})";
        const QVariantMap record = flatRecord(body);
        EXPECT_EQ(record.value(QStringLiteral("coordinates")).toStringList(), c.stored) << c.sent;
        // after reads as 1, so parsing goes on normally once the coordinates array ends.
        EXPECT_EQ(record.value(QStringLiteral("after")), QVariant(qint64(1))) << c.sent;
    }
}

// One number makes no pair, so no coordinates key is stored; the next key still reads normally.
TEST(ReplyValues, ASingleCoordinateStoresNothing)
{
    const QVariantMap record = flatRecord(R"({"coordinates": [5], "x": 1})");
    EXPECT_FALSE(record.contains(QStringLiteral("coordinates")));
    EXPECT_EQ(record.value(QStringLiteral("x")), QVariant(qint64(1)));
}

// Under each key only the first plain value of an array is stored. That value uses up the key, so
// later elements find none.
TEST(ReplyValues, OfAnArrayOfPlainValuesOnlyTheFirstIsStored)
{
    const QVariantMap record = flatRecord(R"({"tags": ["a", "b"], "ids": [3, 4], "flags": [true, false]})");
    EXPECT_EQ(record.value(QStringLiteral("tags")), QVariant(QStringLiteral("a")));
    EXPECT_EQ(record.value(QStringLiteral("ids")), QVariant(qint64(3)));
    EXPECT_EQ(record.value(QStringLiteral("flags")), QVariant(true));
}

// The null leaves "tags" set, so "b" is stored there, and "c" then finds no key.
TEST(ReplyValues, ANullKeepsTheKeySoTheNextPlainValueLandsThere)
{
    const QVariantMap record = flatRecord(R"({"tags": [null, "b", "c"]})");
    EXPECT_EQ(record.value(QStringLiteral("tags")), QVariant(QStringLiteral("b")));
}

// cutCoordinate shortens only texts longer than ten characters; texts of ten or fewer pass
// unchanged.
TEST(ReplyValues, CutCoordinateLeavesShortTextsAlone)
{
    EXPECT_EQ(ReplyValues::cutCoordinate("126.9779691"), QStringLiteral("126.977969"));
    EXPECT_EQ(ReplyValues::cutCoordinate("126.977969"), QStringLiteral("126.977969"));
    EXPECT_EQ(ReplyValues::cutCoordinate("126"), QStringLiteral("126"));
}

// The one-pass replacement must agree with the four whole-text replacements
// it stands for, also where entities overlap or one forms another.
TEST(ReplyValues, OnePassEntityReplacementMatchesTheFourReplacementsInOrder)
{
    // The reference applies the four replacements in the parser's order (gt, lt, amp, quot), each
    // over the whole text and ignoring case.
    const auto reference = [](QString text) {
        text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
        text.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
        return text;
    };
    // The pieces join into overlapping and nested entities in mixed case; for example "&", "amp;",
    // "quot;" make "&amp;quot;".
    const char *pieces[] = {"&", "amp;", "AmP;", "gt;", "lt;", "quot;", "QUOT;", "&amp;", "&quot;", "x", ";", "q", "g"};
    // A fixed seed makes every run test the same 20000 texts, so a failure can be repeated.
    quint32 state = 12345;
    for (int round = 0; round < 20000; ++round) {
        QByteArray text;
        // Texts cycle through lengths of 1 to 8 pieces.
        const int length = 1 + round % 8;
        for (int i = 0; i < length; ++i) {
            // A linear congruential step on an unsigned 32-bit value, which wraps by definition.
            // The upper bits pick the piece because the low bits of such a generator repeat in
            // short cycles.
            state = state * 1664525u + 1013904223u;
            text += pieces[(state >> 16) % std::size(pieces)];
        }
        // decodeEntities works on the raw bytes, and its result must equal the reference run on
        // the same text as a QString.
        ASSERT_EQ(QString::fromUtf8(ReplyValues::decodeEntities(text)), reference(QString::fromUtf8(text)))
            << text.constData();
    }
}
