// The serial operation queue of the near-by workers and its hand-over to the
// window's thread.

#include "OperationQueue.h"
#include "TestEnvironment.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Fifty operations each record their index under the mutex and set onCaller if they ran on the
// test's own thread. The order must come back exactly 0 to 49, with no operation on the calling
// thread.
TEST(OperationQueue, RunsInOrderOffTheCallingThread)
{
    OperationQueue queue;
    std::mutex lock;
    std::vector<int> order;
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 50; ++i) {
        queue.addOperation([&, i] {
            if (std::this_thread::get_id() == caller)
                onCaller = true;
            std::lock_guard guard(lock);
            order.push_back(i);
        });
    }
    // This blocks until every operation has finished, so order can be read without polling. The
    // lock is still taken below because the vector was filled from the queue's thread.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(onCaller);
    std::lock_guard guard(lock);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);
}

TEST(OperationQueue, SuspendedQueueStartsNothingAndCancelDropsThePending)
{
    OperationQueue queue;
    std::atomic<int> ran{0};
    // The queue is suspended before anything is added, so none of the five may start. The 30 ms
    // sleep gives a queue that ignored suspension time to run them.
    queue.setSuspended(true);
    for (int i = 0; i < 5; ++i)
        queue.addOperation([&] { ++ran; });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(queue.operationCount(), 5);
    // Cancelling drops all five pending operations. After resuming, only the one added next runs,
    // so ran ends at 1, not 6.
    queue.cancelAllOperations();
    EXPECT_EQ(queue.operationCount(), 0);
    queue.addOperation([&] { ++ran; });
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, 1);
}

TEST(OperationQueue, OperationWaitsForTheWindowThread)
{
    OperationQueue queue;
    QObject context;
    std::atomic<bool> ran{false};
    std::atomic<bool> after{false};
    std::thread::id ranOn;
    // Inside the operation, the call blocks until the work has run. ranOn matching the test's
    // thread id shows the work ran on the thread of context, not on the queue's thread.
    queue.addOperation([&] {
        EXPECT_TRUE(queue.runOnContextThreadAndWait(&context, [&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        }));
        // Only once the window's thread has run the work.
        after = ran.load();
    });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return queue.operationCount() == 0; }));
    EXPECT_TRUE(after);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(OperationQueue, HandOverEndsWhenTheContextGoesOrTheQueueShutsDown)
{
    std::atomic<int> answers{0};
    std::atomic<bool> answer{true};
    {
        OperationQueue queue;
        auto context = std::make_unique<QObject>();
        // The operation captures a raw pointer to the context. Once the context is destroyed, the
        // pending hand-over returns false instead of running, and answers shows the operation
        // still finished exactly once.
        queue.addOperation([&, target = context.get()] {
            answer = queue.runOnContextThreadAndWait(target, [] {});
            ++answers;
        });
        // The context goes before the window's thread runs the work.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        context.reset();
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(answer);
    }
    {
        // Destroyed while its operation waits for a thread that never runs
        // the work: the destructor does not hang.
        QObject context;
        // The queue lives on the heap so that it can be destroyed while its operation is still
        // waiting. reset must return, and answer ends false because the waiting call gave up.
        auto queue = std::make_unique<OperationQueue>();
        OperationQueue *running = queue.get();
        queue->addOperation([&, running] { answer = running->runOnContextThreadAndWait(&context, [] {}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        queue.reset();
        EXPECT_FALSE(answer);
    }
}

} // namespace
