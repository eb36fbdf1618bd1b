#pragma once

#include "ScreenRouter.h"

#include <QSet>
#include <QString>

#include <memory>
#include <mutex>

// The authors the search workers of one near-by screen have seen, shared by
// those workers across their threads: the screen's picture map, and who has
// been given an item already, so that each author gets one pin even when
// the picture could not be fetched (a later result fetches it again but
// makes no second pin).
class NearAuthors
{
public:
    explicit NearAuthors(SharedPictureCache pictures = nullptr);

    const SharedPictureCache &pictures() const { return m_pictures; }
    // True the first time an author is marked.
    bool markSeen(const QString &author);
    int seenCount() const;

private:
    SharedPictureCache m_pictures;
    mutable std::mutex m_mutex;
    QSet<QString> m_seen;
};
