/*
 * Tests the OAuth 1.0 HMAC-SHA1 signer in layers: percent-encoding, the normalised base URI, the
 * choice of protocol parameters, the signature base string built from method, URI, query, form
 * body and those parameters, and finally the whole Authorization header. Fixed nonces and
 * timestamps make the base strings exact text to compare. The header tests cannot predict the
 * nonce, so they hand each header to verifyWithLibOAuth with the same credentials. A final test
 * checks that this verifier itself rejects a wrong secret or method.
 */
#include "OAuthSigner.h"

#include "LibOAuthCheck.h"

#include <gtest/gtest.h>

namespace {

// RFC 5849 section 1.2: the photo request signed with the token credentials.
TEST(OAuthSigner, Rfc5849WorkedExample)
{
    // The two query pairs join the oauth pairs in the sorted parameter string, while the query
    // itself is left out of the base URI.
    const QUrl url("http://photos.example.net/photos?file=vacation.jpg&size=original");
    // There is no oauth_signature or oauth_version here, so the base string holds exactly these
    // five pairs plus the two from the query.
    const ServiceParameters oauth = {{"oauth_consumer_key", "dpx95u4j0o4d8s18"}, {"oauth_token", "nnpp935s01sl7vtp"},
        {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "137131202"}, {"oauth_nonce", "chapoH"}};
    // The empty body adds no form parameters to a GET.
    const QString base = OAuthSigner::signatureBaseString("GET", url, {}, oauth);
    // Pairs are sorted by name, and the whole parameter string is encoded a second time as the
    // third component, so its "=" and "&" appear as %3D and %26.
    EXPECT_EQ(base,
        "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26"
        "oauth_consumer_key%3Ddpx95u4j0o4d8s18%26oauth_nonce%3DchapoH%26"
        "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131202%26"
        "oauth_token%3Dnnpp935s01sl7vtp%26size%3Doriginal");
    // The signing key is built from the consumer secret and then the token secret, and the result
    // is compared in base64.
    EXPECT_EQ(OAuthSigner::hmacSha1(base, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), "MdpQcU8iPSUjWoN/UDMsK2sui9I=");
}

// RFC 5849 section 3.4.1: query and form body parameters, encoded names,
// repeated names, empty values and "+" in a body.
TEST(OAuthSigner, Rfc5849BaseStringExample)
{
    // fromEncoded keeps the escapes exactly as written: "%253D" is decoded once to "%3D", encoded
    // for its pair and again for the whole string, and so appears as "%25253D" below.
    const QUrl url = QUrl::fromEncoded("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b");
    // An oauth_signature entry must never enter the base string; nothing of "ignored" appears in
    // the expected text.
    const ServiceParameters oauth = {{"oauth_consumer_key", "9dagj38o78pch4q4"}, {"oauth_token", "kkg2d1bg8f75shh5"},
        {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "137131201"}, {"oauth_nonce", "7d8f3e4a"},
        {"oauth_signature", "ignored"}};
    // In the body "c2&a3=2+q", "c2" has no "=" and becomes an empty value, and "+" decodes to a
    // space, giving "2%2520q". The two a3 pairs are ordered by value, so "2 q" comes before "a".
    EXPECT_EQ(OAuthSigner::signatureBaseString("POST", url, "c2&a3=2+q", oauth),
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q"
        "%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D%26c2%3D%26oauth_consumer_key"
        "%3D9dagj38o78pch4q4%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method"
        "%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
}

// One row of the encoding table, holding UTF-8 input and the exact expected output.
struct EncodeCase
{
    const char *value;
    const char *encoded;
};

class OAuthPercentEncode : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(OAuthPercentEncode, FollowsSection36)
{
    // The input is read as UTF-8, so the multibyte rows check that each byte of the UTF-8 form is
    // escaped separately, in uppercase hex.
    EXPECT_EQ(OAuthSigner::percentEncode(QString::fromUtf8(GetParam().value)), QString::fromLatin1(GetParam().encoded));
}

// Only letters, digits, "-", ".", "_" and "~" pass unchanged; "+", "%", every reserved character
// and each byte of a multibyte sequence become %XX.
INSTANTIATE_TEST_SUITE_P(Table, OAuthPercentEncode,
    testing::Values(EncodeCase{"AZaz09-._~", "AZaz09-._~"}, EncodeCase{"a b", "a%20b"}, EncodeCase{"+", "%2B"},
        EncodeCase{"!*'()", "%21%2A%27%28%29"},
        EncodeCase{":/?#[]@!$&'()*+,;=", "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
        EncodeCase{"%", "%25"}, EncodeCase{"\xc3\xa9", "%C3%A9"}, EncodeCase{"\xe2\x98\x83", "%E2%98%83"},
        EncodeCase{"\xf0\x9f\x98\x80", "%F0%9F%98%80"}));

TEST(OAuthSigner, BaseStringUriDropsDefaultPortsAndLowersHost)
{
    // The scheme and host are lowercased and port 80 is dropped for http, while the path keeps its
    // case and its escape; the query is removed.
    EXPECT_EQ(OAuthSigner::baseStringUri(QUrl("HTTP://Example.COM:80/r%20v/X?id=123")), "http://example.com/r%20v/X");
    // A non-default port stays, and an empty path becomes "/".
    EXPECT_EQ(OAuthSigner::baseStringUri(QUrl("https://www.example.net:8080/?q=1")), "https://www.example.net:8080/");
    // Port 443 is dropped for https, and a URL with no path still gains "/".
    EXPECT_EQ(OAuthSigner::baseStringUri(QUrl("https://example.net:443")), "https://example.net/");
}

TEST(OAuthSigner, ProtocolParametersLeaveOutMissingTokenAndVerifier)
{
    const OAuthConsumer consumer{"ck", "cs"};
    // A default-constructed token must add neither oauth_token nor oauth_verifier.
    const auto without = OAuthSigner::protocolParameters(consumer, OAuthToken(), "n", 1);
    for (const auto &pair : without)
        EXPECT_TRUE(pair.first != "oauth_token" && pair.first != "oauth_verifier") << pair.first.toStdString();

    // The token's third constructor argument comes out as oauth_verifier.
    const auto with = OAuthSigner::protocolParameters(consumer, OAuthToken("tk", "ts", "4321"), "n", 1);
    EXPECT_TRUE(with.contains(QPair<QString, QString>("oauth_token", "tk")));
    EXPECT_TRUE(with.contains(QPair<QString, QString>("oauth_verifier", "4321")));
}

// The header agrees with an independent signer for awkward values: reserved
// characters, "+", "~", multibyte text, in the query and in the body.
struct SignCase
{
    const char *method;
    const char *url;
    // Sent as the form body and, when it holds pairs, signed together with them.
    const char *body;
    const char *tokenKey;
    const char *tokenSecret;
    // Passed as the token's third argument, which becomes oauth_verifier.
    const char *pin;
};

class OAuthSignerAgainstLibOAuth : public testing::TestWithParam<SignCase>
{
};

TEST_P(OAuthSignerAgainstLibOAuth, SignatureVerifies)
{
    const SignCase &c = GetParam();
    // The key and secret hold "+", "~", a space, "%" and "&", so their encoding is exercised both
    // in the header and in the signing key.
    const OAuthConsumer consumer{"key+with~odd chars", "s3cr%t&"};
    const OAuthToken token(QString::fromUtf8(c.tokenKey), QString::fromUtf8(c.tokenSecret), QString::fromUtf8(c.pin));
    const QUrl url = QUrl::fromEncoded(c.url);
    // The header carries its own nonce and timestamp, so the verifier recomputes the signature
    // from the header itself rather than from a fixed expectation.
    const QByteArray header = OAuthSigner::authorizationHeader(c.method, url, c.body, consumer, token);
    const LibOAuthCheck check = verifyWithLibOAuth(c.method, QString::fromLatin1(c.url), c.body,
        QString::fromLatin1(header), consumer.key, consumer.secret, token.key(), token.secret());
    // On a mismatch, the verifier's explanation is printed with the failure.
    EXPECT_TRUE(check.matches) << check.explanation.toStdString();
}

// The rows cover the loopback address with a port, reserved characters repeated in query and body,
// multibyte body text with a verifier, DELETE on a non-default port, and a request with an empty
// token key and secret.
INSTANTIATE_TEST_SUITE_P(Table, OAuthSignerAgainstLibOAuth,
    testing::Values(SignCase{"GET", "http://127.0.0.1:8470/1/statuses/friends_timeline.json?page=1&count=20", "", "tok",
                        "toksecret", ""},
        SignCase{"POST", "https://api.example.com/1/statuses/update.json?status=a%20b%2Bc~d",
            "status=a%20b%2Bc~d&source=Quillpost", "tok", "sec", ""},
        SignCase{"POST", "http://api.example.com/1/statuses/update.json",
            "status=caf%C3%A9%20%E2%98%83%20%F0%9F%98%80%20%3B%2F%3F%3A%40%26%3D%24%2C!*'()", "tok", "sec", "987654"},
        SignCase{
            "DELETE", "http://api.example.com:8080/1/jo/77/subscribers.json?user=jo&list_id=77", "", "tok", "sec", ""},
        SignCase{"POST", "http://api.example.com/oauth/request_token", "", "", "", ""}));

} // namespace

namespace {

// The independent check itself tells a wrong key from a right one.
TEST(OAuthSignerAgainstLibOAuth, CheckRejectsAWrongSecret)
{
    const OAuthConsumer consumer{"ck", "cs"};
    const OAuthToken token("tk", "ts");
    const QUrl url("http://api.example.com/1/statuses/mentions.json?page=2");
    const QByteArray header = OAuthSigner::authorizationHeader("GET", url, {}, consumer, token);
    // With the signer's own credentials the header verifies.
    EXPECT_TRUE(
        verifyWithLibOAuth("GET", url.toString(), {}, QString::fromLatin1(header), "ck", "cs", "tk", "ts").matches);
    // Changing only the token secret must break the match.
    EXPECT_FALSE(
        verifyWithLibOAuth("GET", url.toString(), {}, QString::fromLatin1(header), "ck", "cs", "tk", "other").matches);
    // The method is part of the base string, so replaying the header as POST must fail.
    EXPECT_FALSE(
        verifyWithLibOAuth("POST", url.toString(), {}, QString::fromLatin1(header), "ck", "cs", "tk", "ts").matches);
}

} // namespace
