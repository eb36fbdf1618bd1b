#pragma once

#include <QImage>
#include <QUrl>

#include <functional>

// A profile picture fetched and decoded on the calling worker thread (never
// the window's): waits for the reply in a local event loop of that thread,
// and gives up when `cancelled` says so (the worker is going away) or after
// the picture fetches' time-out.
class NearPictureDownload
{
public:
    static constexpr int kCancelCheckMs = 50;

    // A null image when the address is unusable, the fetch fails or the
    // bytes are no picture.
    static QImage get(const QUrl &url, const std::function<bool()> &cancelled);
};
