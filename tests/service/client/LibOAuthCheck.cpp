/*
 * Checks OAuth 1.0 HMAC-SHA1 Authorization headers against liboauth. oauthHeaderParameters splits
 * a header into decoded name/value pairs. verifyWithLibOAuth uses those pairs first to compare the
 * consumer key, token and signature method, returning early with an explanation on the first
 * difference. It then rebuilds the signed parameter set from the URL, the form body and the
 * header's per-request values, has liboauth sign it, and compares liboauth's signature with the
 * header's.
 */
#include "LibOAuthCheck.h"

#include <QRegularExpression>

#include <oauth.h>

#include <cstdlib>
#include <cstring>

// Returns an empty map unless the header starts with "OAuth ". Each name="value" pair is
// percent-decoded and then read as UTF-8, so oauth_signature="a%2Bb" yields "a+b". A repeated name
// keeps its last value, because insert replaces.
QMap<QString, QString> oauthHeaderParameters(const QString &header)
{
    QMap<QString, QString> parameters;
    if (!header.startsWith(QLatin1String("OAuth ")))
        return parameters;
    static const QRegularExpression pair(QStringLiteral("([A-Za-z0-9_]+)=\"([^\"]*)\""));
    // mid(6) skips the six characters of "OAuth ".
    auto it = pair.globalMatch(header.mid(6));
    while (it.hasNext()) {
        const auto match = it.next();
        parameters.insert(
            match.captured(1), QString::fromUtf8(QByteArray::fromPercentEncoding(match.captured(2).toLatin1())));
    }
    return parameters;
}

LibOAuthCheck verifyWithLibOAuth(const QByteArray &method, const QString &url, const QByteArray &formBody,
    const QString &header, const QString &consumerKey, const QString &consumerSecret, const QString &tokenKey,
    const QString &tokenSecret)
{
    // matches starts false, so each early return below reports a mismatch.
    LibOAuthCheck check;
    const QMap<QString, QString> fromHeader = oauthHeaderParameters(header);
    if (fromHeader.value(QStringLiteral("oauth_consumer_key")) != consumerKey) {
        check.explanation = QStringLiteral("consumer key differs in %1").arg(header);
        return check;
    }
    if (fromHeader.value(QStringLiteral("oauth_token")) != tokenKey) {
        check.explanation = QStringLiteral("token differs in %1").arg(header);
        return check;
    }
    if (fromHeader.value(QStringLiteral("oauth_signature_method")) != QLatin1String("HMAC-SHA1")) {
        check.explanation = QStringLiteral("signature method differs in %1").arg(header);
        return check;
    }

    QByteArray full = url.toUtf8();
    if (!formBody.isEmpty())
        full += (full.contains('?') ? "&" : "?") + formBody;

    char **argv = nullptr;
    // argv is allocated by liboauth and released by oauth_free_array below. Its entries are the
    // base URL followed by the name=value parameters.
    int argc = oauth_split_url_parameters(full.constData(), &argv);
    // liboauth adds the consumer key, token and method itself; the values
    // that vary per request come from the header.
    for (const char *name : {"oauth_nonce", "oauth_timestamp", "oauth_version", "oauth_verifier", "oauth_callback"}) {
        const QString key = QString::fromLatin1(name);
        // Names absent from the header are not added, so an unsigned verifier or callback stays
        // absent from liboauth's set too.
        if (!fromHeader.contains(key))
            continue;
        const QByteArray param = QByteArray(name) + '=' + fromHeader.value(key).toUtf8();
        oauth_add_param_to_array(&argc, &argv, param.constData());
    }
    const QByteArray ck = consumerKey.toUtf8();
    const QByteArray cs = consumerSecret.toUtf8();
    const QByteArray tk = tokenKey.toUtf8();
    const QByteArray ts = tokenSecret.toUtf8();
    // An empty token key is passed as null, so liboauth signs without an oauth_token, as for the
    // request-token step.
    oauth_sign_array2_process(&argc, &argv, nullptr, OA_HMAC, method.constData(), ck.constData(), cs.constData(),
        tk.isEmpty() ? nullptr : tk.constData(), ts.constData());

    QString expected;
    QStringList seen;
    // Every entry is collected into seen for the explanation, and the signature entry is unescaped
    // so it can be compared with the header's decoded value.
    for (int i = 0; i < argc; ++i) {
        const QByteArray entry(argv[i]);
        seen.append(QString::fromUtf8(entry));
        if (entry.startsWith("oauth_signature=")) {
            // oauth_url_unescape returns a malloc'd string, which is why it is released with
            // std::free.
            char *plain = oauth_url_unescape(argv[i] + std::strlen("oauth_signature="), nullptr);
            expected = QString::fromLatin1(plain);
            std::free(plain);
        }
    }
    oauth_free_array(&argc, &argv);

    const QString actual = fromHeader.value(QStringLiteral("oauth_signature"));
    // An empty expected signature never matches, even when the header also has none.
    check.matches = !expected.isEmpty() && expected == actual;
    if (!check.matches)
        check.explanation = QStringLiteral("liboauth signs %1, header has %2; liboauth saw: %3")
                                .arg(expected, actual, seen.join(QLatin1String(" | ")));
    return check;
}
