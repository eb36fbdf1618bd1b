/*
 * Implements the locked picture map and the set of running fetches. Each method holds m_lock for
 * its whole body, so fetch workers and readers on other threads see one consistent state.
 */
#include "ProfileImageCache.h"

#include <QMutexLocker>
#include <QStringList>

QImage ProfileImageCache::image(const QString &screenName) const
{
    QMutexLocker locker(&m_lock);
    return m_images.value(screenName);
}

bool ProfileImageCache::contains(const QString &screenName) const
{
    QMutexLocker locker(&m_lock);
    return m_images.contains(screenName);
}

void ProfileImageCache::insert(const QString &screenName, const QImage &image)
{
    QMutexLocker locker(&m_lock);
    m_images.insert(screenName, image);
}

int ProfileImageCache::count() const
{
    QMutexLocker locker(&m_lock);
    return int(m_images.size());
}

QStringList ProfileImageCache::screenNames() const
{
    QMutexLocker locker(&m_lock);
    return m_images.keys();
}

bool ProfileImageCache::beginFetch(const QString &screenName)
{
    QMutexLocker locker(&m_lock);
    // A name already held or already being fetched is refused, so one name is never fetched twice
    // at once. For example, a second beginFetch() for a running name returns false until
    // endFetch().
    if (m_images.contains(screenName) || m_fetching.contains(screenName))
        return false;
    m_fetching.insert(screenName);
    return true;
}

void ProfileImageCache::endFetch(const QString &screenName)
{
    QMutexLocker locker(&m_lock);
    m_fetching.remove(screenName);
}

int ProfileImageCache::fetchesRunning() const
{
    QMutexLocker locker(&m_lock);
    return int(m_fetching.size());
}
