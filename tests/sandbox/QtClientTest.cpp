// The fixture serves a Qt client whose event loop runs on the test's main
// thread, over TLS trusted through the certificate the sandbox made.

#include "SandboxFixture.h"

#include <TestEnvironment.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <gtest/gtest.h>

#include <memory>

TEST(SandboxWithQt, HttpsRequestWithTheConfiguredCaFile)
{
    SandboxFixture sandbox(SandboxFixture::Seed::Small, true);
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.error();
    const AppConfig config = sandbox.appConfig();

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(config.caFile));
    QNetworkRequest request(
        QUrl(QStringLiteral("%1://%2/1/statuses/public_timeline.json").arg(config.apiScheme(), config.apiHost)));
    request.setSslConfiguration(tls);
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return reply->isFinished(); }, 15000));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).array().size(), 20);

    // Without the CA file the same request is refused (a new manager, so
    // the trusted connection is not reused).
    QNetworkAccessManager other;
    std::unique_ptr<QNetworkReply> refused(other.get(QNetworkRequest(request.url())));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return refused->isFinished(); }, 15000));
    EXPECT_NE(refused->error(), QNetworkReply::NoError);
}
