#pragma once

#include "MapCoordinate.h"
#include "OperationQueue.h"
#include "ServiceClientDelegate.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <mutex>

class NearAuthors;
class ProfileImageCache;
class ScheduledTimer;
class ServiceClient;
class TimerSource;

// A near-by search worker: asks the search host for the tweets in its area
// (page 1, then pages 4, 8 and 12 at 2-second steps, once in its life),
// analyses each reply off the window's thread (an author once: the first
// result of an author not yet in the shared picture map fetches the
// picture), and builds one item per author whose location text holds a
// coordinate pair. What an item is (a map annotation, an overlay
// place) is up to the subclass.
//
// Threads: replies arrive on the window's thread; analysis runs on the
// worker's analysis queue, item building on its item queue. The results
// kept and the subclass's items are guarded by itemsMutex(); the shared
// authors and picture map guard themselves.
class NearSearchWorker : public QObject, public ServiceClientDelegate
{
    Q_OBJECT
public:
    static constexpr int kPagingIntervalMs = 2000;
    static constexpr int kCount = 200;
    static constexpr int kPageStep = 4;
    static constexpr int kLastPageCounter = 9;

    // Sends one search: the page, the count and the area.
    using SearchSender = std::function<void(int page, int count, const QString &geo)>;

    NearSearchWorker(std::shared_ptr<NearAuthors> authors, TimerSource &timers, QObject *parent = nullptr);
    ~NearSearchWorker() override;

    void setGeo(const QString &geo);
    QString geo() const { return m_geo; }
    // Searches page 1 of the area; the first time, also starts the paging.
    void goGetIt();
    // Suspends (resumes) both queues: the work under way finishes, nothing
    // new starts.
    void hold();
    void unhold();
    bool isHeld() const;

    // The paging counter (0, 4, 8, 12) and whether paging still runs.
    int pagingCounter() const { return m_x; }
    bool isPaging() const;

    // The results that became items, in the order built (a copy). Empty
    // before the first reply.
    QVariantList receivedSearch() const;
    bool hasReceivedSearch() const;

    ServiceClient *nearEngine() const { return m_nearEngine.get(); }
    const std::shared_ptr<NearAuthors> &authors() const { return m_authors; }
    // Replaces the client call (tests count the pages asked for).
    void setSearchSender(SearchSender sender) { m_send = std::move(sender); }

    // Blocks until both queues are idle (tests).
    void waitUntilIdle();

    // Replies.
    void requestFailed(const QString &identifier, const ServiceError &error) override;
    void requestSucceeded(const QString &identifier) override;
    void searchResultsReceived(const QVariantList &records, const QString &identifier) override;

    // The picture of a result as the map keeps it: corners clipped, 48 x 48.
    static QImage processPicture(const QImage &picture);

protected:
    // Builds the item of a result at the coordinate and keeps it, together
    // with the result (appendReceived()), under itemsMutex(). Runs on the
    // item queue.
    virtual void buildItem(const QVariantMap &result, const MapCoordinate &coordinate) = 0;
    std::mutex &itemsMutex() const { return m_itemsMutex; }
    // With itemsMutex() held.
    void appendReceived(const QVariantMap &result);

    // Subclasses' destructors call this first, so that no operation of the
    // queues runs into a half-destroyed worker.
    void shutDown();

private:
    void search(int page);
    void pageTimerFired();
    void analyse(QVariantList results);
    void annotate(const QVariantMap &result);

    std::shared_ptr<NearAuthors> m_authors;
    std::shared_ptr<ProfileImageCache> m_pictures;
    TimerSource &m_timers;
    std::unique_ptr<ServiceClient> m_nearEngine;
    SearchSender m_send;
    QString m_geo;
    int m_x = 0;
    std::unique_ptr<ScheduledTimer> m_timer;

    mutable std::mutex m_itemsMutex;
    QVariantList m_receivedSearch;
    bool m_hasReceivedSearch = false;

    OperationQueue m_myQueue;
    OperationQueue m_myAnnoQueue;
};
