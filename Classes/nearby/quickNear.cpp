/*
 * Turns the near-by map's search results into annotations. The inherited search machinery calls
 * buildItem for each result that has a coordinate. The annotation list is guarded by the base's
 * items mutex, so the screen reads copies while results keep coming in.
 */
#include "quickNear.h"

#include "MyAnno.h"
#include "NearViewController.h"
#include "RecordValue.h"

quickNear::quickNear(NearViewController *nearViewController, TimerSource &timers, QObject *parent)
    : NearSearchWorker(nearViewController->authors(), timers, parent)
    , m_nearViewController(nearViewController)
{
}

quickNear::quickNear(std::shared_ptr<NearAuthors> authors, TimerSource &timers, QObject *parent)
    : NearSearchWorker(std::move(authors), timers, parent)
    , m_nearViewController(nullptr)
{
}

quickNear::~quickNear()
{
    // Stops the worker in the destructor body, before m_annos is destroyed, so that no result is
    // appended to a freed list.
    shutDown();
}

QList<std::shared_ptr<MyAnno>> quickNear::annos() const
{
    std::lock_guard lock(itemsMutex());
    return m_annos;
}

bool quickNear::hasAnnos() const
{
    std::lock_guard lock(itemsMutex());
    return !m_annos.isEmpty();
}

void quickNear::buildItem(const QVariantMap &result, const MapCoordinate &coordinate)
{
    // The annotation is built outside the lock. Only the append and the base's record of the
    // received result are guarded, so both are seen together.
    auto anno = std::make_shared<MyAnno>(coordinate, RecordValue::text(result.value(QStringLiteral("from_user"))),
        RecordValue::text(result.value(QStringLiteral("text"))));
    std::lock_guard lock(itemsMutex());
    m_annos.append(std::move(anno));
    appendReceived(result);
}
