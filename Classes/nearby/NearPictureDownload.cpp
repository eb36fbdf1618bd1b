/*
 * Fetches and decodes one picture on the calling thread. Only absolute http or https addresses
 * with a host are tried, and a local event loop waits for the reply while a timer polls the cancel
 * check every kCancelCheckMs.
 */
#include "NearPictureDownload.h"

#include "ProfileImageFetcher.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

QImage NearPictureDownload::get(const QUrl &url, const std::function<bool()> &cancelled)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    // A manager of this thread's own: managers belong to one thread.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(ProfileImageFetcher::pictureRequest(url)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (cancelled && cancelled())
            loop.quit();
    });
    check.start(kCancelCheckMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Unfinished here means the cancel check ended the loop, so the reply is aborted and a null
    // image is returned.
    if (!reply->isFinished()) {
        reply->abort();
        return {};
    }
    if (reply->error() != QNetworkReply::NoError)
        return {};
    QImage picture;
    picture.loadFromData(reply->readAll());
    return picture;
}
