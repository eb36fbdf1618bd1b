#pragma once

#include "AccountShell.h"
#include "AppConfig.h"
#include "CredentialStore.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "TimelineCache.h"
#include "TimelineViewController.h"
#include "ViewController.h"

// Each test starts as a first run: an empty home folder, fresh stores, the
// encrypted-file secret store, transitions without animation.
struct TimelineTestHome
{
    TimelineTestHome()
    {
        TestEnvironment::resetHome();
        qputenv("QUILLPOST_CREDENTIALS", "file");
        SettingsStore::resetStandard();
        CredentialStore::resetShared();
        ViewController::setAnimationsEnabled(false);
    }
};

// The account shell as the timelines see it.
class FakeShell : public AccountShell
{
public:
    explicit FakeShell(const QString &name)
        : name(name)
    {
    }
    QString username() const override { return name; }
    QString name;
};

// The ids of a list, in order.
inline QList<qint64> idsOf(const QVariantList &list)
{
    QList<qint64> ids;
    for (const QVariant &entry : list)
        ids.append(TimelineFeed::entryId(entry));
    return ids;
}

// Waits until the screen has no request under way and the cache files it
// wrote are on disk (they are written on a worker thread).
inline bool settleScreen(TimelineViewController &s, int timeoutMs = 20000)
{
    TestEnvironment::processEventsFor(5);
    const bool settled = TestEnvironment::waitUntil(
        [&] { return s.engine() && s.engine()->numberOfConnections() == 0 && !s.loading(); }, timeoutMs);
    TimelineCache::flushAll();
    return settled;
}

// First load, then wait for its replies.
inline bool loadScreen(TimelineViewController &s)
{
    s.prepare();
    return settleScreen(s);
}
