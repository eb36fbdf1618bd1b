/*
 * Holds the shared picture cache, making a new one when none is given, and a mutex-guarded set of
 * the authors who already have a pin.
 */
#include "NearAuthors.h"

#include "ProfileImageCache.h"

NearAuthors::NearAuthors(SharedPictureCache pictures)
    : m_pictures(pictures ? std::move(pictures) : std::make_shared<ProfileImageCache>())
{
}

bool NearAuthors::markSeen(const QString &author)
{
    std::lock_guard lock(m_mutex);
    if (m_seen.contains(author))
        return false;
    m_seen.insert(author);
    return true;
}

int NearAuthors::seenCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_seen.size());
}
