/*
 * Table-driven checks of QueryString's three functions. encode percent-escapes each byte of the
 * UTF-8 form except ASCII letters, digits and -_.!~*'(), writing hex digits in upper case. build
 * joins name=value pairs with & in the order given, optionally after a prefix and "?", escaping
 * only the values. parse splits on & and =, reads + as a space and %XX as a byte, and keeps bare
 * names with empty values. The last test ties build and parse together by a round trip.
 */
#include "QueryString.h"

#include <gtest/gtest.h>

namespace {

// One row of the encode table: the input text and the exact text encode must return.
struct EncodeCase
{
    const char *value; // UTF-8
    const char *encoded;
};

class QueryStringEncode : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(QueryStringEncode, EncodesValue)
{
    // The input is read as UTF-8 while the expected column is read as Latin-1, so every expected
    // string must be plain ASCII escapes.
    EXPECT_EQ(QueryString::encode(QString::fromUtf8(GetParam().value)), QString::fromLatin1(GetParam().encoded));
}

// A leading '+' must become %2B, or a parser would read it back as a space, while '-' and '.' in
// "-122.250000" pass through untouched.
INSTANTIATE_TEST_SUITE_P(Table, QueryStringEncode,
    testing::Values(EncodeCase{"a b+c", "a%20b%2Bc"}, EncodeCase{"+37.500000", "%2B37.500000"},
        EncodeCase{"-122.250000", "-122.250000"},
        // Left as they are: letters, digits and the marks.
        EncodeCase{"AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
        // The extra set ";/?:@&=$+{}<>,".
        EncodeCase{";/?:@&=$+{}<>,", "%3B%2F%3F%3A%40%26%3D%24%2B%7B%7D%3C%3E%2C"},
        // Excluded and unwise characters of URLs, and controls.
        EncodeCase{"#%\"|\\^[]`", "%23%25%22%7C%5C%5E%5B%5D%60"}, EncodeCase{"\t\n\x7f", "%09%0A%7F"},
        // UTF-8 bytes of non-ASCII text, two, three and four bytes long.
        EncodeCase{"caf\xc3\xa9", "caf%C3%A9"}, EncodeCase{"\xe2\x82\xac", "%E2%82%AC"},
        EncodeCase{"\xf0\x9f\x98\x80", "%F0%9F%98%80"}, EncodeCase{"", ""}));

// With the flag true, build appends "?" and the pairs to the prefix; with false it returns the
// pairs alone. "z" before "a" shows the pairs are not sorted.
TEST(QueryStringBuild, PrefixedAppendsPairsInMapOrder)
{
    const ServiceParameters parameters = {{"page", "1"}, {"count", "20"}};
    EXPECT_EQ(QueryString::build("1/statuses/friends_timeline.json", parameters, true),
        "1/statuses/friends_timeline.json?page=1&count=20");
    EXPECT_EQ(QueryString::build({}, {{"z", "1"}, {"a", "2"}}, false), "z=1&a=2");
}

// An empty map adds no "?" even when a prefix is asked for.
TEST(QueryStringBuild, EmptyMapAddsNothing)
{
    EXPECT_EQ(QueryString::build("path.json", {}, true), "path.json");
    EXPECT_EQ(QueryString::build({}, {}, false), "");
}

// '&' and '=' in a value become %26 and %3D, so a value can never split into extra pairs.
TEST(QueryStringBuild, NamesAreNotEncodedValuesAre)
{
    EXPECT_EQ(QueryString::build({}, {{"status", "a&b=c"}}, false), "status=a%26b%3Dc");
}

// "x+y" decodes to "x y" while "%2B" decodes to "+"; "c=" and a bare "d" both give empty values;
// the empty segment between "&&" adds no entry; multibyte escapes decode back to the same UTF-8
// text.
TEST(QueryStringParse, DecodesPairsAndBareNames)
{
    const ServiceParameters expected = {{"a", "x y"}, {"b", "+"}, {"c", ""}, {"d", ""}, {"\xc3\xa9", "\xe2\x82\xac"}};
    EXPECT_EQ(QueryString::parse(QString::fromUtf8("a=x+y&b=%2B&c=&d&&%C3%A9=%E2%82%AC")), expected);
}

// The status value mixes every kind build must escape (space, &, ;, %, + and non-ASCII), so parse
// must undo each escape exactly.
TEST(QueryStringParse, RoundTripsBuiltText)
{
    const ServiceParameters parameters
        = {{"status", QString::fromUtf8("caf\xc3\xa9 & co; 100% +1")}, {"lat", "+37.500000"}};
    EXPECT_EQ(QueryString::parse(QueryString::build({}, parameters, false)), parameters);
}

} // namespace
