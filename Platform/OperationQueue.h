#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A serial queue of operations that run one after another, in the order
// added, on a thread of the queue's own (never the window's thread).
//
// Suspending lets the operation under way finish and starts no other until
// the queue is resumed; cancelling drops the operations not yet started. The
// destructor drops what is pending and waits for the operation under way, so
// an operation that may wait long checks isShuttingDown() now and then.
//
// Built on the standard library's threads and locks so that the thread
// checker sees every hand-over between the threads.
class OperationQueue
{
public:
    using Operation = std::function<void()>;

    OperationQueue();
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    void addOperation(Operation operation);
    // Pending and running operations.
    int operationCount() const;
    int pendingOperationCount() const;
    void cancelAllOperations();

    void setSuspended(bool suspended);
    bool isSuspended() const;

    // Drops what is pending, waits for the operation under way and ends the
    // queue's thread; later operations are ignored. The destructor does it
    // too; an owner calls it early when its operations use its own members.
    void shutDown();
    bool isShuttingDown() const;
    // True when called from one of this queue's operations.
    bool isCurrentQueue() const;

    // Blocks until nothing is pending or running, or the queue is suspended
    // with nothing running. For tests; never call it from the window's thread
    // while an operation waits for that thread.
    void waitUntilAllOperationsAreFinished();

    // From an operation: runs `work` on the thread of `context` (the window's
    // thread for a screen) and waits until it has run. False when it did not
    // run: the context went away or the queue is shutting down.
    bool runOnContextThreadAndWait(QObject *context, std::function<void()> work) const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Operation> m_pending;
    bool m_running = false;
    bool m_suspended = false;
    bool m_stopping = false;
    std::thread m_thread;
};
