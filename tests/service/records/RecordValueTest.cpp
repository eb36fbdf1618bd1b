/*
 * Checks the RecordValue helpers that records are built from. These are a null marker that differs
 * from a missing or empty value, a text form for each value kind, a lenient 64-bit reading of any
 * value, and JSON output with sorted keys and exact integers.
 */
#include "RecordValue.h"
#include "RecordsTesting.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <limits>

TEST(RecordValue, NullMarkerIsPresentButDistinctFromAMissingKey)
{
    QVariantMap record;
    // null() gives a value a map can hold, so a JSON null keeps its key in a record.
    record.insert(QStringLiteral("url"), RecordValue::null());

    EXPECT_TRUE(record.contains(QStringLiteral("url")));
    EXPECT_TRUE(RecordValue::isNull(record.value(QStringLiteral("url"))));
    // A missing key yields an invalid QVariant, which isNull rejects, so absence and null stay
    // apart.
    EXPECT_FALSE(RecordValue::isNull(record.value(QStringLiteral("missing"))));
    EXPECT_FALSE(RecordValue::isNull(QVariant(QString())));
    EXPECT_FALSE(RecordValue::isNull(QVariant(qint64(0))));
    EXPECT_FALSE(RecordValue::isNull(QVariant(false)));
}

TEST(RecordValue, TextFormOfEachKindOfValue)
{
    const struct
    {
        QVariant value;
        const char *text;
    } cases[] = {
        {RecordValue::null(), "<null>"},
        {QVariant(), ""},
        {QVariant(qint64(4294967396)), "4294967396"},
        {QVariant(qint64(-12)), "-12"},
        {QVariant(true), "1"},
        {QVariant(false), "0"},
        {QVariant(QStringLiteral("jo")), "jo"},
        {QVariant(QStringList{QStringLiteral("37.5"), QStringLiteral("126.9")}), "37.5,126.9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordValue::text(c.value), QString::fromUtf8(c.text)) << c.text;
}

// int64 reads an optional sign and then digits, stops at the first other character, and clamps on
// overflow. For example, "-42abc" gives -42, "1.9" gives 1, "abc" gives 0, and twenty nines give
// the maximum.
TEST(RecordValue, Int64ReadsTheLeadingSignAndDigitsOfTheTextForm)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const struct
    {
        QVariant value;
        qint64 number;
    } cases[] = {
        {QVariant(qint64(4294967396)), 4294967396},
        {QVariant(QStringLiteral("4294967396")), 4294967396},
        {QVariant(QStringLiteral("-42abc")), -42},
        {QVariant(QStringLiteral("+7")), 7},
        {QVariant(QStringLiteral("1.9")), 1},
        {QVariant(QStringLiteral("abc")), 0},
        {QVariant(QStringLiteral("")), 0},
        {QVariant(QStringLiteral("99999999999999999999")), max},
        {QVariant(QStringLiteral("-9223372036854775808")), min},
        {QVariant(QStringLiteral("-99999999999999999999")), min},
        {QVariant(true), 1},
        {RecordValue::null(), 0},
        {QVariant(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordValue::int64(c.value), c.number) << RecordValue::text(c.value).toStdString();
}

TEST(RecordValue, RecordToJsonKeepsTypesAndWholeIntegers)
{
    QVariantMap user;
    user.insert(QStringLiteral("id"), qint64(7));
    user.insert(QStringLiteral("url"), RecordValue::null());
    QVariantMap record;
    record.insert(QStringLiteral("id"), qint64(9007199254740993)); // 2^53 + 1: not exact as a double
    record.insert(QStringLiteral("favorited"), false);
    record.insert(QStringLiteral("text"), QStringLiteral("say \"hi\""));
    record.insert(QStringLiteral("coordinates"), QStringList{QStringLiteral("1.5"), QStringLiteral("2.5")});
    record.insert(QStringLiteral("user"), user);

    // Keys come out sorted and without spaces. 2^53 + 1 prints exactly, false stays a boolean, the
    // inner quotes are escaped, the string list becomes an array of texts, and the null marker
    // becomes JSON null.
    EXPECT_EQ(RecordValue::recordToJson(record),
        QByteArray(R"({"coordinates":["1.5","2.5"],"favorited":false,"id":9007199254740993,)"
                   R"("text":"say \"hi\"","user":{"id":7,"url":null}})"));
}
