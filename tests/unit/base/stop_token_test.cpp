/*
 * Checks a stop signal and the condition variable that listens to it. A source hands out tokens
 * that share its state, and a wait ends when its predicate holds or when the token's source is
 * stopped. The wait returns the predicate's answer, so false means that it was stopped before it
 * was ready.
 */
#include "base/stop_token.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace pelmora::tasks {
namespace {

using namespace std::chrono_literals;

TEST(StopToken, ADefaultTokenNeverStops)
{
    StopToken token;
    EXPECT_FALSE(token.stop_possible());
    EXPECT_FALSE(token.stop_requested());
}

TEST(StopToken, TheFirstRequestStopsEveryToken)
{
    StopSource source;
    StopToken before = source.token();
    EXPECT_TRUE(before.stop_possible());
    EXPECT_FALSE(before.stop_requested());
    EXPECT_TRUE(source.request_stop());
    // Only the first request returns true, so a caller can tell whether it was the one that
    // stopped the source.
    EXPECT_FALSE(source.request_stop());
    EXPECT_TRUE(before.stop_requested());
    EXPECT_TRUE(source.token().stop_requested());
}

TEST(StopCondition, AWaitEndsWhenReady)
{
    std::mutex mutex;
    StopCondition condition;
    bool ready = false;
    StopSource source;
    std::thread setter([&] {
        std::this_thread::sleep_for(5ms);
        {
            // The flag changes under the mutex, so the change cannot slip between the waiter's
            // check and its sleep.
            std::lock_guard lock(mutex);
            ready = true;
        }
        condition.notify_one();
    });
    std::unique_lock lock(mutex);
    EXPECT_TRUE(condition.wait(lock, source.token(), [&] { return ready; }));
    EXPECT_TRUE(lock.owns_lock());
    lock.unlock();
    setter.join();
}

TEST(StopCondition, AWaitAfterTheStopAnswersReadinessAtOnce)
{
    std::mutex mutex;
    StopCondition condition;
    StopSource source;
    source.request_stop();
    std::unique_lock lock(mutex);
    EXPECT_FALSE(condition.wait(lock, source.token(), [] { return false; }));
    EXPECT_TRUE(condition.wait(lock, source.token(), [] { return true; }));
}

// Every waiter on every condition watching the source wakes, however the request
// falls against the start of the waits: no wake-up is lost.
TEST(StopCondition, AStopWakesEveryWaiter)
{
    for (int round = 0; round < 200; ++round) {
        std::mutex mutex;
        StopCondition first;
        StopCondition second;
        StopSource source;
        std::atomic<int> woken { 0 };
        std::vector<std::thread> waiters;
        // `first` is listed twice, so a stop that woke one waiter per condition would leave a
        // thread asleep and the join hanging.
        for (StopCondition* condition : { &first, &first, &second }) {
            waiters.emplace_back([&, condition] {
                std::unique_lock lock(mutex);
                if (!condition->wait(lock, source.token(), [] { return false; }))
                    ++woken;
            });
        }
        // Yielding on odd rounds varies whether the stop comes before or after the waits begin.
        if (round % 2)
            std::this_thread::yield();
        source.request_stop();
        for (auto& waiter : waiters)
            waiter.join();
        EXPECT_EQ(woken.load(), 3) << "round " << round;
    }
}

} // namespace
} // namespace pelmora::tasks
