#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Request parameters in the order they were added; that order is the order
// they travel in, in query strings and form bodies alike.
using ServiceParameters = QList<QPair<QString, QString>>;

// Query strings and form bodies as the service expects them.
class QueryString
{
public:
    // Percent-encodes the UTF-8 bytes of a value: everything a URL may not
    // carry and, on top of that, ";/?:@&=$+{}<>,". Letters, digits and
    // "-_.!~*'()" pass unchanged.
    static QString encode(const QString &value);

    // Percent-encodes (upper-case hex) every UTF-8 byte for which passes()
    // is false; the one encoder behind the query strings and the OAuth
    // signature, which differ only in the bytes they let through.
    static QString percentEncode(const QString &value, bool (*passes)(char));

    // base, then "?" (when prefixed) or "&" before each pair, and
    // "name=encoded value" for each pair in order. Names go out as given.
    static QString build(const QString &base, const ServiceParameters &parameters, bool prefixed);

    // Splits "a=1&b=2" into pairs, percent-decoding names and values ("+"
    // reads as a space, as in form bodies). A piece without "=" gives an
    // empty value; empty pieces are skipped.
    static ServiceParameters parse(const QString &text);
};
