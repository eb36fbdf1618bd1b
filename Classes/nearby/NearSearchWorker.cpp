#include "NearSearchWorker.h"

#include "LocationText.h"
#include "LoggingCategories.h"
#include "NearAuthors.h"
#include "NearPictureDownload.h"
#include "ProfileImageCache.h"
#include "ProfileImageFetcher.h"
#include "RecordValue.h"
#include "ServiceClient.h"
#include "TimelineViewController.h"
#include "TimerSource.h"

#include <QUrl>

NearSearchWorker::NearSearchWorker(std::shared_ptr<NearAuthors> authors, TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_authors(std::move(authors))
    , m_pictures(m_authors->pictures())
    , m_timers(timers)
    , m_nearEngine(std::make_unique<ServiceClient>(this))
{
    // No account: the search needs none.
    m_send = [this](int page, int count, const QString &geo) {
        m_nearEngine->getSearchResultsForQuery(QString(), 0, page, count, geo);
    };
}

NearSearchWorker::~NearSearchWorker()
{
    shutDown();
}

void NearSearchWorker::shutDown()
{
    m_timer.reset();
    // Analysis first: it feeds the item queue.
    m_myQueue.shutDown();
    m_myAnnoQueue.shutDown();
}

void NearSearchWorker::setGeo(const QString &geo)
{
    m_geo = geo;
}

void NearSearchWorker::search(int page)
{
    qCDebug(lcNearby) << "search page" << page << "in" << m_geo;
    m_send(page, kCount, m_geo);
}

void NearSearchWorker::goGetIt()
{
    search(1);
    if (m_timer)
        return;
    // Pages 4, 8 and 12 follow at 2-second steps; then paging stops for good.
    m_timer = m_timers.schedule(kPagingIntervalMs, true, [this] { pageTimerFired(); });
}

void NearSearchWorker::pageTimerFired()
{
    if (m_x > kLastPageCounter) {
        m_timer->stop();
        return;
    }
    m_x += kPageStep;
    search(m_x);
}

bool NearSearchWorker::isPaging() const
{
    return m_timer && m_timer->isActive();
}

void NearSearchWorker::hold()
{
    m_myQueue.setSuspended(true);
    m_myAnnoQueue.setSuspended(true);
}

void NearSearchWorker::unhold()
{
    m_myQueue.setSuspended(false);
    m_myAnnoQueue.setSuspended(false);
}

bool NearSearchWorker::isHeld() const
{
    return m_myQueue.isSuspended();
}

QVariantList NearSearchWorker::receivedSearch() const
{
    std::lock_guard lock(m_itemsMutex);
    return m_receivedSearch;
}

bool NearSearchWorker::hasReceivedSearch() const
{
    std::lock_guard lock(m_itemsMutex);
    return m_hasReceivedSearch;
}

void NearSearchWorker::appendReceived(const QVariantMap &result)
{
    m_receivedSearch.append(result);
}

void NearSearchWorker::waitUntilIdle()
{
    // An analysis may add item work while we wait for the item queue.
    while (m_myQueue.operationCount() > 0 || m_myAnnoQueue.operationCount() > 0) {
        m_myQueue.waitUntilAllOperationsAreFinished();
        m_myAnnoQueue.waitUntilAllOperationsAreFinished();
        if (m_myQueue.isSuspended() || m_myAnnoQueue.isSuspended())
            break;
    }
}

void NearSearchWorker::requestFailed(const QString &, const ServiceError &)
{
    // A failed search adds nothing; the next page or move asks again.
}

void NearSearchWorker::requestSucceeded(const QString &) {}

void NearSearchWorker::searchResultsReceived(const QVariantList &records, const QString &)
{
    {
        std::lock_guard lock(m_itemsMutex);
        m_hasReceivedSearch = true;
    }
    // Copied into the operation: the analysis owns its list.
    m_myQueue.addOperation([this, results = records] { analyse(results); });
}

QImage NearSearchWorker::processPicture(const QImage &picture)
{
    return TimelineViewController::makeSmallImage(ProfileImageFetcher::clipCorners(picture));
}

void NearSearchWorker::analyse(QVariantList results)
{
    // The last element is the reply's outer fields, not a result.
    if (!results.isEmpty())
        results.removeLast();
    for (const QVariant &item : std::as_const(results)) {
        if (m_myQueue.isShuttingDown())
            return;
        const QVariantMap result = item.toMap();
        const QVariant address = result.value(QStringLiteral("profile_image_url"));
        if (!address.isValid() || RecordValue::isNull(address))
            continue;
        const QString author = RecordValue::text(result.value(QStringLiteral("from_user")));
        // An author whose picture is held, or being fetched by another
        // worker right now, has been dealt with.
        if (!m_pictures->beginFetch(author))
            continue;
        const QImage picture
            = NearPictureDownload::get(QUrl(RecordValue::text(address)), [this] { return m_myQueue.isShuttingDown(); });
        if (!picture.isNull())
            m_pictures->insert(author, processPicture(picture));
        m_pictures->endFetch(author);
        // Without a picture the author comes back with the next result, to
        // try the picture again, but gets no second pin.
        if (!m_authors->markSeen(author))
            continue;
        m_myAnnoQueue.addOperation([this, result] { annotate(result); });
    }
}

void NearSearchWorker::annotate(const QVariantMap &result)
{
    const QVariant location = result.value(QStringLiteral("location"));
    if (!location.isValid() || RecordValue::isNull(location))
        return;
    const std::optional<MapCoordinate> point = LocationText::coordinate(RecordValue::text(location));
    if (!point)
        return;
    buildItem(result, *point);
}
