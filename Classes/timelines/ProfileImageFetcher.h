#pragma once

#include <QImage>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <memory>

class ProfileImageCache;
class QThreadPool;

// Picture fetch of the list screens: downloads an author's profile picture
// through one network manager shared by every fetch (on a thread of its
// own, so its connections are reused), decodes it and clips its corners on
// a worker of a small pool, and stores it in the screen's picture map.
// Nothing is told to the screen: its reload timer shows the picture. At most
// one fetch per screen name runs at a time; a second entry by the same
// author finds the fetch under way (or its picture) and leaves it at that.
//
// An address whose picture could not be had (an error status, no answer, a
// picture that does not decode) is remembered: it is asked again only after
// a back-off that doubles with every failure, from kFirstRetryMs up to
// kLastRetryMs; a success forgets it.
//
// The pictures had lately are kept by address for every screen, up to
// kRecentBytes: a screen that shows an author another screen has shown
// takes the picture at once, without asking the host again.
class ProfileImageFetcher
{
public:
    static constexpr int kCornerRadius = 5;
    static constexpr int kTimeoutMs = 15000;
    static constexpr int kFirstRetryMs = 60 * 1000;
    static constexpr int kLastRetryMs = 60 * 60 * 1000;
    static constexpr qsizetype kRecentBytes = qsizetype(4) * 1024 * 1024;

    // False when nothing was started (no name, a picture already held or being
    // fetched, no usable address, or an address still in its back-off). A
    // picture had lately from the same address is stored at once (true).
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
    // The decoding workers.
    static QThreadPool &pool();

    // Whether an address is waiting out its back-off after a failure.
    static bool inBackOff(const QString &pictureUrl);
    // Forgets every failed address and every picture kept by address
    // (benchmarks, tests).
    static void forgetAddresses();
    // The first back-off, for tests that cannot wait a minute; 0 restores
    // kFirstRetryMs.
    static void setFirstRetryMs(int milliseconds);
};
