/*
 * Checks how AppConfig reads and writes its INI-style file. A missing file gives built-in defaults
 * for a local service over https. A file changes only the keys it names and resolves a relative CA
 * file against its own directory. A save followed by a load gives back every field, and the static
 * host helpers split a host value into a base URL and an authority.
 */
#include "AppConfig.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AppConfig, MissingFileGivesDefaultsPointingAtTheLocalService)
{
    const AppConfig config = AppConfig::load(QStringLiteral("/nonexistent/service.conf"));
    // The default API host is a local address, and secure defaults to true, giving the https
    // scheme.
    EXPECT_EQ(config.apiHost, QStringLiteral("127.0.0.1:8470"));
    EXPECT_TRUE(config.secure);
    EXPECT_EQ(config.apiScheme(), QStringLiteral("https"));
    // The default consumer key and secret are set, not empty.
    EXPECT_FALSE(config.consumerKey.isEmpty());
    EXPECT_FALSE(config.consumerSecret.isEmpty());
}

TEST(AppConfig, FileOverridesOnlyWhatItNamesAndResolvesTheCaFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("service.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keys sit in [service] and [hosts] sections; ca_file is relative, and search_host is left out
    // on purpose.
    file.write("[service]\napi_host=example.test:9\nsecure=false\nca_file=ca.pem\nposition_source=nmea:/tmp/a.nmea\n"
               "[hosts]\nvideo=v.test\n");
    file.close();

    const AppConfig config = AppConfig::load(path);
    EXPECT_EQ(config.apiHost, QStringLiteral("example.test:9"));
    EXPECT_FALSE(config.secure);
    EXPECT_EQ(config.apiScheme(), QStringLiteral("http"));
    // A relative ca_file is resolved against the directory of the config file: ca.pem becomes
    // dir/ca.pem.
    EXPECT_EQ(config.caFile, dir.filePath(QStringLiteral("ca.pem")));
    EXPECT_EQ(config.videoHost, QStringLiteral("v.test"));
    EXPECT_EQ(config.positionSource, QStringLiteral("nmea:/tmp/a.nmea"));
    // Keys the file does not name keep the values a default-built AppConfig has; positionSource
    // defaults to "desktop".
    EXPECT_EQ(config.searchHost, AppConfig().searchHost);
    EXPECT_EQ(AppConfig().positionSource, QStringLiteral("desktop"));
}

TEST(AppConfig, SaveThenLoadKeepsEveryValue)
{
    QTemporaryDir dir;
    AppConfig config;
    config.apiHost = QStringLiteral("a:1");
    config.searchHost = QStringLiteral("s:2");
    config.secure = false;
    config.consumerKey = QStringLiteral("k");
    config.consumerSecret = QStringLiteral("s");
    config.shortenerHost = QStringLiteral("short:3");
    config.positionSource = QStringLiteral("37.566535,126.977969");
    config.apiRoot = QStringLiteral("api");
    config.oauthRoot = QStringLiteral("api/oauth");
    // An empty search root and BodyOnly signing are the values most likely to be lost on a round
    // trip, so both are written out.
    config.searchRoot = QString();
    config.signedPostParameters = AppConfig::SignedPostParameters::BodyOnly;
    const QString path = dir.filePath(QStringLiteral("c.conf"));
    ASSERT_TRUE(config.save(path));
    const AppConfig back = AppConfig::load(path);
    EXPECT_EQ(back.apiHost, config.apiHost);
    EXPECT_EQ(back.searchHost, config.searchHost);
    EXPECT_EQ(back.secure, config.secure);
    EXPECT_EQ(back.consumerKey, config.consumerKey);
    EXPECT_EQ(back.consumerSecret, config.consumerSecret);
    EXPECT_EQ(back.shortenerHost, config.shortenerHost);
    EXPECT_EQ(back.positionSource, config.positionSource);
    EXPECT_EQ(back.apiRoot, config.apiRoot);
    EXPECT_EQ(back.oauthRoot, config.oauthRoot);
    // Written out, an empty search root stays empty instead of following the API root.
    EXPECT_EQ(back.searchRoot, QString());
    EXPECT_EQ(back.signedPostParameters, AppConfig::SignedPostParameters::BodyOnly);
}

TEST(AppConfig, HelperHostValuesWithAndWithoutScheme)
{
    struct Case
    {
        const char *value;
        const char *base;
        const char *authority;
    };
    const Case cases[] = {
        {"127.0.0.1:8472", "http://127.0.0.1:8472", "127.0.0.1:8472"},
        {"twitpic.example", "http://twitpic.example", "twitpic.example"},
        {"https://127.0.0.1:8477", "https://127.0.0.1:8477", "127.0.0.1:8477"},
        {"https://v.example/", "https://v.example", "v.example"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AppConfig::hostBase(QString::fromLatin1(c.value)), QString::fromLatin1(c.base)) << c.value;
        EXPECT_EQ(AppConfig::hostAuthority(QString::fromLatin1(c.value)), QString::fromLatin1(c.authority)) << c.value;
    }
}
