/*
 * Exercises channel ids and the script stream a channel produces. A PageLog stands in for the page
 * and records each script the channel hands to its sink, while a shared ChannelStore keeps
 * payloads too large to inline until they are taken by data id. The tests close the channel's
 * scope before reading the log, because its destruction emits the end script.
 */
#include "bridge/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

#include "bridge/event_scripts.h"

namespace pelmora::bridge {
namespace {

struct PageLog {
    std::mutex mutex;
    std::vector<std::string> scripts;
    // The returned sink captures `this`, so the log must be declared before the channel and
    // outlive it. The lock is needed because several threads may send at once.
    ScriptSink sink()
    {
        return [this](std::string script) {
            std::lock_guard lock(mutex);
            scripts.push_back(std::move(script));
        };
    }
};

// A JSON string of exactly `size` bytes of text.
std::string json_string_of_size(size_t size)
{
    // The two quotes count towards the size, so `size` must be at least 2; a smaller value would
    // wrap around in the unsigned subtraction.
    return "\"" + std::string(size - 2, 'x') + "\"";
}

TEST(ChannelId, ReadsTheChannelForm)
{
    struct Case {
        json::Value value;
        std::optional<uint32_t> callback;
    };
    // The id must fit in 32 bits: 4294967295 is accepted and 4294967296 refused. A leading plus is
    // allowed, a minus is not, and the prefix is case-sensitive.
    const Case cases[] = {
        { "__CHANNEL__:7", 7 },
        { "__CHANNEL__:+7", 7 },
        { "__CHANNEL__:4294967295", 4294967295u },
        { "__CHANNEL__:4294967296", std::nullopt },
        { "__CHANNEL__:-7", std::nullopt },
        { "__CHANNEL__:", std::nullopt },
        { "__channel__:7", std::nullopt },
        { "7", std::nullopt },
        { 7, std::nullopt },
    };
    for (const Case& c : cases) {
        auto id = json::read<ChannelId>(c.value);
        if (c.callback) {
            ASSERT_TRUE(id) << c.value.dump();
            EXPECT_EQ(id->callback, *c.callback);
        } else {
            ASSERT_FALSE(id) << c.value.dump();
        }
    }
    EXPECT_EQ(parse_channel_id("abc").error(),
        "invalid channel value `abc`, expected a string in the `__CHANNEL__:ID` format");
    EXPECT_EQ(parse_channel_id(json::Value::parse("[1]")).error(),
        "invalid channel value `[1]`, expected a string in the `__CHANNEL__:ID` format");
}

TEST(Channel, SendsSmallMessagesInlineAndStoresLargeOnes)
{
    PageLog page;
    auto store = std::make_shared<ChannelStore>();
    // Each pair straddles a limit: JSON text is stored from 8192 bytes, raw bytes from 1024.
    std::string small_json = json_string_of_size(8191);
    std::string large_json = json_string_of_size(8192);
    Bytes small_raw(1023, 9);
    Bytes large_raw(1024, 9);
    {
        Channel channel(42, page.sink(), store);
        channel.send_json_text(small_json);
        channel.send_json_text(large_json);
        channel.send_bytes(small_raw);
        channel.send_bytes(large_raw);
        ASSERT_TRUE(channel.send(json::Value { { "k", 1 } }));
        // A lone 0xff byte is not valid UTF-8, so the send fails. It uses up no index, which is
        // why the end script below carries 5.
        EXPECT_FALSE(channel.send(json::Value(std::string("\xff"))));
    }
    const std::vector<std::string> expected {
        channel_message_script(42, 0, small_json),
        channel_fetch_script(42, 1, 0),
        channel_bytes_script(42, 2, small_raw),
        channel_fetch_script(42, 3, 1),
        channel_message_script(42, 4, R"({"k":1})"),
        channel_end_script(42, 5),
    };
    EXPECT_EQ(page.scripts, expected);

    ASSERT_EQ(store->size(), 2u);
    auto first = store->take(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::get<reply::Json>(*first).text, large_json);
    EXPECT_FALSE(store->take(0)) << "a stored message is fetched once";
    auto second = store->take(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(std::get<reply::Raw>(*second).bytes, large_raw);
    EXPECT_EQ(store->size(), 0u);
}

TEST(Channel, ConcurrentSendsGetDistinctIndexesAndDataIds)
{
    PageLog page;
    auto store = std::make_shared<ChannelStore>();
    constexpr uint32_t threads = 4;
    constexpr uint32_t per_thread = 100;
    std::mutex ids_mutex;
    std::set<uint32_t> data_ids;
    {
        Channel channel(1, page.sink(), store);
        // Declared after the channel, so the threads are joined before the channel is destroyed
        // and the end script comes last.
        std::vector<std::jthread> senders;
        for (uint32_t t = 0; t < threads; ++t)
            senders.emplace_back([&] {
                for (uint32_t i = 0; i < per_thread; ++i) {
                    channel.send_json_text("0");
                    uint32_t id = store->put(reply::Json { "0" });
                    std::lock_guard lock(ids_mutex);
                    data_ids.insert(id);
                }
            });
    }
    constexpr uint32_t total = threads * per_thread;
    ASSERT_EQ(page.scripts.size(), total + 1);
    EXPECT_EQ(page.scripts.back(), channel_end_script(1, total));
    std::set<std::string> scripts(page.scripts.begin(), page.scripts.end() - 1);
    for (uint32_t index = 0; index < total; ++index)
        EXPECT_TRUE(scripts.contains(channel_message_script(1, index, "0"))) << "index " << index;
    EXPECT_EQ(data_ids.size(), size_t(total));
    // 400 distinct ids with 399 as the largest means exactly 0 to 399, without gaps.
    EXPECT_EQ(*data_ids.rbegin(), total - 1);
}

} // namespace
} // namespace pelmora::bridge
