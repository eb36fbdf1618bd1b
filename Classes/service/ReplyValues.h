#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Conversions applied to the values of a service reply on their way into a
// record.
namespace ReplyValues {

// An optional sign and the leading decimal digits of text (after leading
// blanks); anything after them, such as a fraction or an exponent, is ignored.
// Saturates at the 64-bit limits; 0 when no digit leads.
qint64 leadingInt64(QByteArrayView text);

// The text with "&gt;", "&lt;", "&amp;" and "&quot;" replaced as if by four
// whole-text replacements in that order, ignoring letter case: "&amp;lt;"
// becomes "&lt;", not "<", while "&amp;quot;" becomes a double quote (the
// last replacement finds the "&quot;" that the third one made). Done in one
// pass over the UTF-8 bytes; the entities are ASCII.
QByteArray decodeEntities(QByteArrayView text);

// Seconds since 1970-01-01 00:00 UTC of a service date. Texts ending in
// "+0000" are read as "Wed, 08 Apr 2009 19:22:10 +0000" (search replies),
// others as "Wed Apr 08 19:22:10 +0000 2009" (REST replies). A text that
// does not match its form to the end gives 0: no date is known, and none is
// made up from the parts that were read.
qint64 dateSeconds(QByteArrayView text);

// The second number of a coordinate pair: at most six digits after the
// decimal point, the rest cut off (not rounded).
QString cutCoordinate(QByteArrayView text);

} // namespace ReplyValues
