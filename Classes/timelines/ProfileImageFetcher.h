#pragma once

#include <QImage>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <memory>

class ProfileImageCache;
class QThreadPool;

// Picture fetch of the list screens: fetches an author's profile picture on a
// worker of a small shared pool, clips its corners and stores it in the
// screen's picture map. Nothing is told to the screen: its reload timer shows
// the picture. At most one fetch per screen name runs at a time; a second
// entry by the same author finds the fetch under way (or its picture) and
// leaves it at that.
class ProfileImageFetcher
{
public:
    static constexpr int kCornerRadius = 5;
    static constexpr int kTimeoutMs = 15000;

    // False when nothing was started (no name, a picture already held or being
    // fetched, or no usable address).
    static bool fetch(
        const std::shared_ptr<ProfileImageCache> &cache, const QString &screenName, const QString &pictureUrl);

    // The corners cut as quarter circles of the radius, in a premultiplied
    // ARGB picture of the same pixel size.
    static QImage clipCorners(const QImage &picture, int radius = kCornerRadius);

    // The request of a picture: a time-out, safe redirects and the
    // configured trusted certificates for https.
    static QNetworkRequest pictureRequest(const QUrl &url);

    // Blocks until every fetch started so far has ended (tests).
    static void waitForAll();
    // Ends the downloads under way and drops the queued ones, then waits for
    // the workers; done at quit. Their screen names may be fetched again.
    static void cancelAll();
    static QThreadPool &pool();

private:
    static QImage download(const QUrl &url, quint64 generation);
};
