#include "ProfileImageFetcher.h"

#include "AppConfig.h"
#include "ImageManipulator.h"
#include "ProfileImageCache.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThreadPool>

namespace {

// The event loops of the downloads under way, so that a cancel can end them.
// A fetch queued before a cancel sees the generation changed and does nothing.
struct RunningDownloads
{
    QMutex lock;
    QSet<QEventLoop *> loops;
    quint64 generation = 0;
};

RunningDownloads &running()
{
    static RunningDownloads downloads;
    return downloads;
}

quint64 currentGeneration()
{
    QMutexLocker locker(&running().lock);
    return running().generation;
}

} // namespace

bool ProfileImageFetcher::fetch(
    const std::shared_ptr<ProfileImageCache> &cache, const QString &screenName, const QString &pictureUrl)
{
    if (!cache || screenName.isEmpty())
        return false;
    const QUrl url(pictureUrl, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (!cache->beginFetch(screenName))
        return false;
    pool().start([cache, screenName, url, generation = currentGeneration()] {
        const QImage picture = download(url, generation);
        if (!picture.isNull())
            cache->insert(screenName, clipCorners(picture));
        cache->endFetch(screenName);
    });
    return true;
}

QImage ProfileImageFetcher::download(const QUrl &url, quint64 generation)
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
    {
        QMutexLocker locker(&running().lock);
        if (running().generation != generation)
            return QImage();
        running().loops.insert(&loop);
    }
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    {
        QMutexLocker locker(&running().lock);
        running().loops.remove(&loop);
    }
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        return QImage();
    QImage picture;
    picture.loadFromData(reply->readAll());
    return picture;
}

QImage ProfileImageFetcher::clipCorners(const QImage &picture, int radius)
{
    return ImageManipulator::makeRoundCornerImage(picture, radius, radius);
}

void ProfileImageFetcher::waitForAll()
{
    pool().waitForDone();
}

void ProfileImageFetcher::cancelAll()
{
    {
        QMutexLocker locker(&running().lock);
        ++running().generation;
        // Posted to each worker's own thread; a loop that has ended by then
        // is gone from the set, and its pending call with it.
        for (QEventLoop *loop : std::as_const(running().loops))
            QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    pool().waitForDone();
}

QThreadPool &ProfileImageFetcher::pool()
{
    // Few workers: the fetches wait on the network, not on the processor, and
    // a long list must not start hundreds of threads at once.
    static QThreadPool workers;
    static const bool configured = [] {
        workers.setMaxThreadCount(4);
        // A download still waiting at quit would keep the process from
        // ending, and its event loop cannot run once the application is gone.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &ProfileImageFetcher::cancelAll);
        return true;
    }();
    Q_UNUSED(configured);
    return workers;
}
