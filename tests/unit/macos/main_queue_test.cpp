#include "platform/macos/main_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelmora::platform::macos {
namespace {

TEST(MainQueue, OneWakeUpPerBurstAndTasksRunInOrder)
{
    MainQueue queue;
    std::vector<int> ran;
    EXPECT_EQ(queue.post([&] { ran.push_back(1); }), MainQueue::Posted::QueuedWake);
    EXPECT_EQ(queue.post([&] { ran.push_back(2); }), MainQueue::Posted::Queued);
    // Posted while tasks remain behind it: the running drain takes it, no wake-up.
    EXPECT_EQ(queue.post([&] {
        EXPECT_EQ(queue.post([&] { ran.push_back(5); }), MainQueue::Posted::Queued);
        ran.push_back(3);
    }),
        MainQueue::Posted::Queued);
    EXPECT_EQ(queue.post([&] { ran.push_back(4); }), MainQueue::Posted::Queued);
    EXPECT_EQ(queue.drain(), 5u);
    EXPECT_EQ(ran, (std::vector { 1, 2, 3, 4, 5 }));
    // Drained empty: the next post needs a wake-up again.
    EXPECT_EQ(queue.post([] {}), MainQueue::Posted::QueuedWake);
}

// The last task runs a nested loop (a context menu): what is posted while it
// runs asks for a wake-up, and the nested loop's drain runs it before the
// task returns.
TEST(MainQueue, ATaskThatPostsWhileItRunsANestedLoopIsNotWaitedFor)
{
    MainQueue queue;
    std::vector<std::string> ran;
    queue.post([&] {
        ran.push_back("menu opens");
        EXPECT_EQ(queue.post([&] { ran.push_back("answer"); }), MainQueue::Posted::QueuedWake);
        EXPECT_EQ(queue.post([&] { ran.push_back("second answer"); }), MainQueue::Posted::Queued);
        // The nested loop serves the wake-up.
        EXPECT_EQ(queue.drain(), 2u);
        ran.push_back("menu closes");
    });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(ran, (std::vector<std::string> { "menu opens", "answer", "second answer", "menu closes" }));
    EXPECT_EQ(queue.post([] {}), MainQueue::Posted::QueuedWake);
}

TEST(MainQueue, AfterCloseNothingIsQueuedAndQueuedTasksAreReleased)
{
    MainQueue queue;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    bool ran = false;
    queue.post([captured = std::move(captured), &ran] { ran = true; });
    queue.close();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(queue.post([&ran] { ran = true; }), MainQueue::Posted::Closed);
    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace pelmora::platform::macos
