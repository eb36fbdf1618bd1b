#include "ProfileImageFetcher.h"

#include "AppConfig.h"
#include "ProfileImageCache.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThreadPool>

bool ProfileImageFetcher::fetch(const std::shared_ptr<ProfileImageCache> &cache, const QString &screenName,
                                const QString &pictureUrl)
{
    if (!cache || screenName.isEmpty())
        return false;
    const QUrl url(pictureUrl, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (!cache->beginFetch(screenName))
        return false;
    pool().start([cache, screenName, url] {
        const QImage picture = download(url);
        if (!picture.isNull())
            cache->insert(screenName, clipCorners(picture));
        cache->endFetch(screenName);
    });
    return true;
}

QImage ProfileImageFetcher::download(const QUrl &url)
{
    // A manager of this worker's own: managers belong to one thread.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const QString caFile = AppConfig::current().caFile;
    if (url.scheme() == QLatin1String("https") && !caFile.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(caFile));
        request.setSslConfiguration(tls);
    }
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (reply->error() != QNetworkReply::NoError)
        return QImage();
    QImage picture;
    picture.loadFromData(reply->readAll());
    return picture;
}

QImage ProfileImageFetcher::clipCorners(const QImage &picture, int radius)
{
    QImage clipped(picture.size(), QImage::Format_ARGB32_Premultiplied);
    clipped.fill(Qt::transparent);
    QPainter painter(&clipped);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(clipped.rect()), radius, radius);
    painter.setClipPath(path);
    painter.drawImage(0, 0, picture);
    painter.end();
    return clipped;
}

void ProfileImageFetcher::waitForAll()
{
    pool().waitForDone();
}

QThreadPool &ProfileImageFetcher::pool()
{
    // Few workers: the fetches wait on the network, not on the processor, and
    // a long list must not start hundreds of threads at once.
    static QThreadPool workers;
    static const bool configured = [] {
        workers.setMaxThreadCount(4);
        return true;
    }();
    Q_UNUSED(configured);
    return workers;
}
