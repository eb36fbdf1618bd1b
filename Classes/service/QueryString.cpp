/*
 * Percent-encodes and decodes the name=value text of query strings and form bodies. encode runs
 * the shared byte encoder with the query-string set of unencoded characters, build joins ordered
 * pairs with it, and parse splits text on "&" and "=" before decoding each piece with "+" read as
 * a space.
 */
#include "QueryString.h"

#include <QByteArray>

namespace {

bool passesUnencoded(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '_':
    case '.':
    case '!':
    case '~':
    case '*':
    case '\'':
    case '(':
    case ')':
        return true;
    default:
        return false;
    }
}

QString decodeComponent(QByteArray bytes)
{
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

} // namespace

QString QueryString::encode(const QString &value)
{
    return percentEncode(value, passesUnencoded);
}

QString QueryString::percentEncode(const QString &value, bool (*passes)(char))
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    // At worst every byte becomes three ("%XX"), so one reservation covers the whole output.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (passes(c)) {
            out.append(c);
        } else {
            // The cast keeps bytes above 0x7F positive so both nibbles index the hex digits; "é"
            // (UTF-8 C3 A9) becomes "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0F]);
        }
    }
    // The output holds only ASCII, so Latin-1 reads it unchanged.
    return QString::fromLatin1(out);
}

QString QueryString::build(const QString &base, const ServiceParameters &parameters, bool prefixed)
{
    QString result = base;
    bool first = true;
    for (const auto &[name, value] : parameters) {
        // With prefixed false and an empty base the result is a bare form body such as "a=1&b=2";
        // with no pairs the base comes back unchanged, without "?".
        if (first && prefixed)
            result += QLatin1Char('?');
        else if (!first)
            result += QLatin1Char('&');
        first = false;
        result += name;
        result += QLatin1Char('=');
        result += encode(value);
    }
    return result;
}

ServiceParameters QueryString::parse(const QString &text)
{
    ServiceParameters pairs;
    const QByteArray bytes = text.toUtf8();
    // Splitting the raw bytes before decoding keeps an encoded "%26" inside its value instead of
    // cutting the pair there.
    for (const QByteArray &piece : bytes.split('&')) {
        if (piece.isEmpty())
            continue;
        // Only the first "=" splits, so "a=b=c" gives name "a" and value "b=c".
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0)
            pairs.append({decodeComponent(piece), QString()});
        else
            pairs.append({decodeComponent(piece.left(eq)), decodeComponent(piece.mid(eq + 1))});
    }
    return pairs;
}
