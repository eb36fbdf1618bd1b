/*
 * Low-level conversions for reply values: a saturating decimal reader, a decoder for the entities
 * &gt;, &lt;, &quot; and &amp;, a reader for the two date text forms, and a coordinate trimmer.
 * Dates go through DateScanner, which walks a small strptime-like pattern over the text, and
 * DateFields::seconds, which turns the fields into seconds since 1970 with daysFromCivil. Since
 * both patterns require "+0000" literally, the fields are taken as UTC.
 */
#include "ReplyValues.h"

#include <limits>
#include <optional>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lower(char c)
{
    // ASCII only; the lists it is compared with are all lower case, which makes names and entities
    // match in any case.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Days from 1970-01-01 to the first of the given month (proleptic Gregorian).
qint64 daysFromCivil(qint64 year, unsigned month)
{
    // January and February count as months of the previous year, so the days of a year run from
    // March. Trace for 1970, month 1: year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra
    // 135080, result 584388 + 135080 - 719468 = 0.
    year -= month <= 2;
    // Shifting negative years by 399 makes the division round down instead of toward zero.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The calendar fields of a date.
struct DateFields
{
    int year = 1970;
    int month = 0; // 0-based
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    qint64 seconds() const
    {
        // month is 0-based, hence the +1; day is 1-based, hence the -1. The default fields give 0
        // seconds.
        const qint64 days = daysFromCivil(year, unsigned(month + 1)) + day - 1;
        return days * 86400 + qint64(hour) * 3600 + qint64(minute) * 60 + second;
    }
};

// Reads a date text against a pattern of the strptime kind, supporting only
// what the service's two date forms need: %a %b %d %Y %H %M %S, blanks and
// literal characters.
class DateScanner
{
public:
    explicit DateScanner(QByteArrayView text)
        : m_text(text)
    {
    }

    // The fields, or nothing when a part of the pattern does not match.
    std::optional<DateFields> scan(const char *pattern)
    {
        DateFields fields;
        for (const char *p = pattern; *p; ++p) {
            // A blank in the pattern matches any run of blanks, none included.
            if (*p == ' ') {
                skipBlanks();
                continue;
            }
            if (*p != '%') {
                // Literal characters must match exactly, in their case.
                if (atEnd() || m_text[m_pos] != *p)
                    return std::nullopt;
                ++m_pos;
                continue;
            }
            ++p;
            bool ok = false;
            // An unsupported directive leaves ok false and the whole scan fails.
            switch (*p) {
            case 'a':
                // The weekday must be present but is not checked against the date.
                ok = name(weekdayNames, 7) >= 0;
                break;
            case 'b': {
                const int month = name(monthNames, 12);
                ok = month >= 0;
                if (ok)
                    fields.month = month;
                break;
            }
            case 'd':
                // number skips blanks first and reads at most maxDigits digits, so "123" as %d
                // gives 12 and leaves "3" for the next part of the pattern.
                ok = number(2, 1, 31, fields.day);
                break;
            case 'Y':
                ok = number(4, 0, 9999, fields.year);
                break;
            case 'H':
                ok = number(2, 0, 23, fields.hour);
                break;
            case 'M':
                ok = number(2, 0, 59, fields.minute);
                break;
            case 'S':
                // 60 and 61 are accepted; seconds() simply adds them, carrying into the next
                // minute.
                ok = number(2, 0, 61, fields.second);
                break;
            default:
                break;
            }
            if (!ok)
                return std::nullopt;
        }
        return fields;
    }

private:
    static constexpr const char *weekdayNames[]
        = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    static constexpr const char *monthNames[] = {"january", "february", "march", "april", "may", "june", "july",
        "august", "september", "october", "november", "december"};

    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_text[m_pos]))
            ++m_pos;
    }

    bool matchesAt(qsizetype pos, const char *word, qsizetype length) const
    {
        if (pos + length > m_text.size())
            return false;
        for (qsizetype i = 0; i < length; ++i) {
            if (lower(m_text[pos + i]) != word[i])
                return false;
        }
        return true;
    }

    // A full or three-letter English name; its index, or -1.
    int name(const char *const *names, int count)
    {
        // Each name is tried in full before its first three letters: "Tuesday" consumes seven
        // characters, "Tue" three.
        for (int i = 0; i < count; ++i) {
            const auto fullLength = qsizetype(qstrlen(names[i]));
            if (matchesAt(m_pos, names[i], fullLength)) {
                m_pos += fullLength;
                return i;
            }
            if (matchesAt(m_pos, names[i], 3)) {
                m_pos += 3;
                return i;
            }
        }
        return -1;
    }

    bool number(int maxDigits, int min, int max, int &field)
    {
        skipBlanks();
        int value = 0;
        int digits = 0;
        while (digits < maxDigits && !atEnd() && isDigit(m_text[m_pos])) {
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++digits;
        }
        // No digits, or a value out of range (e.g. "24" for %H), fails the scan.
        if (digits == 0 || value < min || value > max)
            return false;
        field = value;
        return true;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

} // namespace

namespace ReplyValues {

qint64 leadingInt64(QByteArrayView text)
{
    // Leading blanks and one sign are read, then digits until the first other byte: " -12x" gives
    // -12, and "" gives 0.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate towards the sign so that the most negative value fits.
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < n && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        if (negative) {
            // For "9223372036854775808" the last digit finds 922337203685477580 > (max - 8) / 10 =
            // 922337203685477579 and returns max instead of overflowing; the negative branch
            // mirrors this against min.
            if (value < (min + digit) / 10)
                return min;
            value = value * 10 - digit;
        } else {
            if (value > (max - digit) / 10)
                return max;
            value = value * 10 + digit;
        }
    }
    return value;
}

QByteArray decodeEntities(QByteArrayView text)
{
    const qsizetype size = text.size();
    const auto matches = [&text, size](qsizetype pos, QByteArrayView word) {
        if (pos + word.size() > size)
            return false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (lower(text[pos + i]) != word[i])
                return false;
        }
        return true;
    };
    // Each entity writes one byte for at least four read, so the input size bounds the output.
    QByteArray decoded(size, Qt::Uninitialized); // replacing only ever shortens
    char *out = decoded.data();
    qsizetype i = 0;
    while (i < size) {
        const char c = text[i];
        if (c != '&') {
            *out++ = c;
            ++i;
        } else if (matches(i + 1, "gt;")) {
            *out++ = '>';
            i += 4;
        } else if (matches(i + 1, "lt;")) {
            *out++ = '<';
            i += 4;
        } else if (matches(i + 1, "quot;")) {
            *out++ = '"';
            i += 6;
        } else if (matches(i + 1, "amp;")) {
            // "&amp;quot;" collapses to a single '"'; "&amp;" followed by anything else gives "&"
            // and leaves what follows to the next turn.
            i += 5;
            if (matches(i, "quot;")) {
                *out++ = '"';
                i += 5;
            } else {
                *out++ = '&';
            }
        } else {
            *out++ = '&';
            ++i;
        }
    }
    // Cuts the buffer to what was written.
    decoded.truncate(out - decoded.constData());
    return decoded;
}

qint64 dateSeconds(QByteArrayView text)
{
    // A text ending in "+0000" is the form with weekday, comma, day, month and year; anything else
    // is read as the form with the offset before the year. A text matching neither gives 0, the
    // same as midnight at the start of 1970.
    const char *pattern = text.endsWith("+0000") ? "%a, %d %b %Y %H:%M:%S +0000" : "%a %b %d %H:%M:%S +0000 %Y";
    const std::optional<DateFields> fields = DateScanner(text).scan(pattern);
    return fields ? fields->seconds() : 0;
}

QString cutCoordinate(QByteArrayView text)
{
    const qsizetype dot = text.indexOf('.');
    // Keeps at most six digits after the dot: "12.34567891" (dot at 2, size 11 > 9) becomes
    // "12.345678"; texts without a dot pass whole.
    if (dot >= 0 && text.size() > dot + 7)
        text = text.first(dot + 7);
    return QString::fromLatin1(text);
}

} // namespace ReplyValues
