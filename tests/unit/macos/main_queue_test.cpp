#include "platform/macos/main_queue.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelmora::platform::macos {
namespace {

TEST(MainQueue, OneWakeUpPerBurstAndTasksRunInOrder)
{
    MainQueue queue;
    std::vector<int> ran;
    EXPECT_EQ(queue.post([&] { ran.push_back(1); }), MainQueue::Posted::QueuedWake);
    EXPECT_EQ(queue.post([&] { ran.push_back(2); }), MainQueue::Posted::Queued);
    // A task posted while draining runs in the same drain, without another wake-up.
    EXPECT_EQ(queue.post([&] {
        EXPECT_EQ(queue.post([&] { ran.push_back(4); }), MainQueue::Posted::Queued);
        ran.push_back(3);
    }),
        MainQueue::Posted::Queued);
    EXPECT_EQ(queue.drain(), 4u);
    EXPECT_EQ(ran, (std::vector { 1, 2, 3, 4 }));
    // Drained empty: the next post needs a wake-up again.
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
