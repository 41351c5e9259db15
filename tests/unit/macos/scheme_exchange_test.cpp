#include "platform/macos/scheme_exchange.h"

#include <gtest/gtest.h>

#include <thread>

namespace pelmora::platform::macos {
namespace {

TEST(SchemeExchange, ResponseHeadersBecomeOneFieldPerName)
{
    SchemeResponse response {
        .status = 200,
        .content_type = "application/json",
        .headers = {
            { "Access-Control-Allow-Origin", "*" },
            { "Pelmora-Response", "ok" },
            { "access-control-expose-headers", "Pelmora-Response" },
            { "Access-Control-Expose-Headers", "Pelmora-Callback" },
            { "content-type", "text/plain" },
        },
        .body = {},
    };
    EXPECT_EQ(response_header_fields(response),
        (HeaderList {
            { "Content-Type", "application/json" },
            { "Access-Control-Allow-Origin", "*" },
            { "Pelmora-Response", "ok" },
            { "access-control-expose-headers", "Pelmora-Response, Pelmora-Callback" },
        }));
    // Without a content type of its own, a header may give one.
    response.content_type.clear();
    EXPECT_EQ(response_header_fields(response).back(),
        (std::pair<std::string, std::string> { "content-type", "text/plain" }));
}

TEST(SchemeExchange, OnlyTheFirstAnswerFromAnyThreadIsFinished)
{
    std::vector<std::function<void()>> posted;
    std::mutex posted_mutex;
    std::vector<uint16_t> finished;
    SchemeResponder responder = answer_once(
        [&](std::function<void()> task) {
            std::lock_guard lock(posted_mutex);
            posted.push_back(std::move(task));
            return true;
        },
        [&](SchemeResponse response) { finished.push_back(response.status); });
    std::vector<std::thread> threads;
    for (uint16_t status = 200; status < 208; ++status)
        threads.emplace_back([responder, status] {
            SchemeResponse response;
            response.status = status;
            responder(std::move(response));
        });
    for (auto& thread : threads)
        thread.join();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(finished.empty()); // nothing is finished off the main thread
    posted[0]();
    ASSERT_EQ(finished.size(), 1u);
}

TEST(SchemeExchange, StoppedTasksAndTasksOfGoneViewsAreNeverAnswered)
{
    SchemeTaskTable<int, std::string> table;
    uint64_t first = table.add(10, "main");
    uint64_t stopped = table.add(11, "main");
    uint64_t other = table.add(12, "other");
    table.stop(11);
    EXPECT_EQ(table.take(stopped), std::nullopt);
    table.release_view("other");
    EXPECT_EQ(table.find(other), nullptr);
    ASSERT_NE(table.find(first), nullptr);
    EXPECT_EQ(table.take(first), 10);
    EXPECT_EQ(table.take(first), std::nullopt); // answered once
    EXPECT_EQ(table.size(), 0u);
}

} // namespace
} // namespace pelmora::platform::macos
