#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>

// The picture map of a list screen: screen name to the author's profile
// picture, corners already clipped. Filled by the fetch workers and read by
// the rows and the tweet page, so every access goes through one lock. Shared
// by reference (std::shared_ptr) with the screens that show the pictures.
class ProfileImageCache
{
public:
    ProfileImageCache() = default;
    ProfileImageCache(const ProfileImageCache &) = delete;
    ProfileImageCache &operator=(const ProfileImageCache &) = delete;

    // A null image while none is held.
    QImage image(const QString &screenName) const;
    bool contains(const QString &screenName) const;
    void insert(const QString &screenName, const QImage &image);
    int count() const;
    QStringList screenNames() const;

    // One fetch per screen name at a time: true when the caller should fetch
    // (no picture held and no fetch running); it then must call endFetch().
    bool beginFetch(const QString &screenName);
    void endFetch(const QString &screenName);
    int fetchesRunning() const;

private:
    mutable QMutex m_lock;
    QHash<QString, QImage> m_images;
    QSet<QString> m_fetching;
};
