/*
 * Keeps the overlay places built from near-by results in m_annos, guarded by the base worker's
 * item mutex, so the search thread can add places while the screen reads them.
 */
#include "ArNear.h"

#include "ArCoordinate.h"
#include "RecordValue.h"
#include "TheArViewController.h"

// Takes its authors from the view controller, so it shares them with that screen.
ArNear::ArNear(TheArViewController *theArViewController, TimerSource &timers, QObject *parent)
    : NearSearchWorker(theArViewController->authors(), timers, parent)
    , m_theArViewController(theArViewController)
{
}

ArNear::ArNear(std::shared_ptr<NearAuthors> authors, TimerSource &timers, QObject *parent)
    : NearSearchWorker(std::move(authors), timers, parent)
    , m_theArViewController(nullptr)
{
}

ArNear::~ArNear()
{
    shutDown();
}

QList<std::shared_ptr<ArCoordinate>> ArNear::annos() const
{
    // Returns a copy taken under the lock, so the caller's list does not change while it is being
    // read.
    std::lock_guard lock(itemsMutex());
    return m_annos;
}

bool ArNear::hasAnnos() const
{
    std::lock_guard lock(itemsMutex());
    return !m_annos.isEmpty();
}

void ArNear::buildItem(const QVariantMap &result, const MapCoordinate &coordinate)
{
    auto place
        = std::make_shared<ArCoordinate>(coordinate, RecordValue::text(result.value(QStringLiteral("from_user"))));
    // The place is added under the same mutex that annos() and hasAnnos() take.
    std::lock_guard lock(itemsMutex());
    m_annos.append(std::move(place));
    appendReceived(result);
}
