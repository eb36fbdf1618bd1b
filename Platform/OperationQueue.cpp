#include "OperationQueue.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <memory>

OperationQueue::OperationQueue()
    : m_thread([this] { run(); })
{
}

OperationQueue::~OperationQueue()
{
    shutDown();
}

void OperationQueue::shutDown()
{
    std::deque<Operation> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_pending);
    }
    m_wake.notify_all();
    if (m_thread.joinable() && !isCurrentQueue())
        m_thread.join();
}

void OperationQueue::addOperation(Operation operation)
{
    if (!operation)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_pending.push_back(std::move(operation));
    }
    m_wake.notify_all();
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_pending.size()) + (m_running ? 1 : 0);
}

int OperationQueue::pendingOperationCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_pending.size());
}

void OperationQueue::cancelAllOperations()
{
    std::deque<Operation> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_pending);
    }
    m_idle.notify_all();
    // The dropped operations are destroyed here, outside the lock, in case
    // what they hold does work when it goes.
}

void OperationQueue::setSuspended(bool suspended)
{
    {
        std::lock_guard lock(m_mutex);
        m_suspended = suspended;
    }
    m_wake.notify_all();
    m_idle.notify_all();
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(m_mutex);
    return m_suspended;
}

bool OperationQueue::isShuttingDown() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

bool OperationQueue::isCurrentQueue() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running && (m_pending.empty() || m_suspended || m_stopping); });
}

void OperationQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || (!m_suspended && !m_pending.empty()); });
        if (m_stopping)
            break;
        Operation operation = std::move(m_pending.front());
        m_pending.pop_front();
        m_running = true;
        lock.unlock();
        operation();
        operation = nullptr;
        lock.lock();
        m_running = false;
        m_idle.notify_all();
    }
    m_running = false;
    m_idle.notify_all();
}

namespace {

// What a waiting operation and the posted call share. The call marks it done
// when it has run, or when it is destroyed without running (its context went
// away and the event with it).
struct PostedCall
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;

    void finish(bool hasRun)
    {
        {
            std::lock_guard lock(mutex);
            if (finished)
                return;
            finished = true;
            ran = hasRun;
        }
        done.notify_all();
    }
};

struct PostedCallGuard
{
    std::shared_ptr<PostedCall> call;
    ~PostedCallGuard()
    {
        if (call)
            call->finish(false);
    }
};

} // namespace

bool OperationQueue::runOnContextThreadAndWait(QObject *context, std::function<void()> work) const
{
    if (!context)
        return false;
    auto call = std::make_shared<PostedCall>();
    auto guard = std::make_shared<PostedCallGuard>();
    guard->call = call;
    const bool posted = QMetaObject::invokeMethod(
        context,
        [guard, work = std::move(work)]() {
            work();
            guard->call->finish(true);
        },
        Qt::QueuedConnection);
    guard.reset(); // the posted call holds the only guard now
    if (!posted)
        return false;
    std::unique_lock lock(call->mutex);
    while (!call->finished) {
        // Short waits, so that a queue being destroyed does not wait for a
        // thread that waits for it.
        call->done.wait_for(lock, std::chrono::milliseconds(20));
        if (!call->finished && isShuttingDown())
            return false;
    }
    return call->ran;
}
