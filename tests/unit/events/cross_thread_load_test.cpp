// Load across threads, as the engine's handler, the main loop and the worker
// pool meet in the running client: many calls in flight that workers answer
// while the main thread answers others, images closed while workers read them,
// and workers that emit through the main thread while host listeners come and
// go on other threads. The ThreadSanitizer build runs these too
// (scripts/test.sh), where any data race among those threads fails the run.

#include "app_fixture.h"

#include "base/task_pool.h"
#include "bridge/main_thread.h"
#include "bridge/resource_tables.h"

#include <atomic>
#include <set>

namespace pelmora::events_test {
namespace {

using platform::headless::SchemeCall;

class CrossThreadLoad : public AppFixture {
protected:
    // Hands `command` to the scheme handler as `main`'s page would, without
    // waiting for its answer.
    SchemeCall send(std::string_view command, const json::Value& body)
    {
        auto call = send_request(command, body);
        EXPECT_TRUE(call) << call.error();
        return std::move(*call);
    }

    // Runs the main thread's work until every call has its answer (or a
    // deadline far beyond what they need passes).
    void answer_all(const std::vector<SchemeCall>& calls)
    {
        auto deadline = std::chrono::steady_clock::now() + 60s;
        auto all_answered = [&] {
            return std::ranges::all_of(calls, [](const SchemeCall& call) { return call.answered(); });
        };
        while (!all_answered() && std::chrono::steady_clock::now() < deadline) {
            if (shell.run_pending() == 0)
                std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(all_answered()) << "calls left without an answer";
    }

    static Answer answer_of(SchemeCall& call)
    {
        EXPECT_EQ(call.extra_answers(), 0) << "a call answered twice";
        auto response = call.take(0ms);
        if (!response)
            return error("(no answer)");
        bool ok = std::ranges::any_of(response->headers,
            [](const auto& header) { return header.first == "Pelmora-Response" && header.second == "ok"; });
        return { ok, std::string(response->body.begin(), response->body.end()) };
    }

    static json::Value pixels(uint8_t seed)
    {
        json::Value rgba = json::Value::array();
        for (int i = 0; i < 16 * 16 * 4; i++)
            rgba.push_back((i + seed) % 256);
        return rgba;
    }
};

TEST_F(CrossThreadLoad, WorkersAnswerCallsInFlightWhileTheMainThreadAnswersOthers)
{
    constexpr int rounds = 150;
    std::vector<SchemeCall> images;
    std::vector<SchemeCall> names;
    for (int i = 0; i < rounds; i++) {
        images.push_back(
            send("plugin:image|new", { { "rgba", pixels(uint8_t(i)) }, { "width", 16 }, { "height", 16 } }));
        names.push_back(send("plugin:app|name", json::Value::object()));
    }
    std::vector<SchemeCall> all;
    for (auto* list : { &images, &names })
        std::ranges::move(*list, std::back_inserter(all));
    answer_all(all);

    std::set<uint32_t> rids;
    for (int i = 0; i < rounds; i++) {
        Answer image = answer_of(all[size_t(i)]);
        ASSERT_TRUE(image.ok) << image;
        rids.insert(json::Value::parse(image.body).get<uint32_t>());
        EXPECT_EQ(answer_of(all[size_t(rounds + i)]), ok(json::Value(config::product_name).dump()));
    }
    EXPECT_EQ(rids.size(), size_t(rounds)) << "every image has an id of its own";
}

TEST_F(CrossThreadLoad, ImagesClosedWhileWorkersReadThem)
{
    constexpr int count = 64;
    std::vector<uint32_t> rids;
    for (int i = 0; i < count; i++) {
        Answer made
            = call("plugin:image|new", { { "rgba", pixels(uint8_t(i)) }, { "width", 16 }, { "height", 16 } });
        ASSERT_TRUE(made.ok) << made;
        rids.push_back(json::Value::parse(made.body).get<uint32_t>());
    }
    // Each read goes to a worker; the close right after it runs at once, here,
    // while the worker may be reading that image.
    std::vector<SchemeCall> reads;
    std::vector<SchemeCall> closes;
    for (uint32_t rid : rids) {
        reads.push_back(send("plugin:image|rgba", { { "rid", rid } }));
        closes.push_back(send("plugin:resources|close", { { "rid", rid } }));
    }
    std::vector<SchemeCall> all;
    for (auto* list : { &reads, &closes })
        std::ranges::move(*list, std::back_inserter(all));
    answer_all(all);

    int read_before_close = 0;
    for (int i = 0; i < count; i++) {
        Answer read = answer_of(all[size_t(i)]);
        if (read.ok) {
            EXPECT_EQ(json::Value::parse(read.body), pixels(uint8_t(i))) << "image " << rids[size_t(i)];
            read_before_close++;
        } else {
            EXPECT_EQ(read, error(bridge::invalid_resource_message(rids[size_t(i)])));
        }
        EXPECT_EQ(answer_of(all[size_t(count + i)]), ok("null"));
    }
    RecordProperty("reads_before_their_close", read_before_close);
    for (uint32_t rid : rids)
        EXPECT_EQ(
            call("plugin:image|size", { { "rid", rid } }), error(bridge::invalid_resource_message(rid)));
}

TEST_F(CrossThreadLoad, WorkersEmitThroughTheMainThreadWhileHostListenersComeAndGo)
{
    constexpr int emits = 200;
    int heard = 0; // main thread only: host listeners run there
    ASSERT_TRUE(
        events().listen("tick", bridge::TargetDescriptor::any(), [&](const bridge::HostEvent&) { heard++; }));
    record_listener(main, "tick", bridge::TargetDescriptor::any());
    size_t scripts_before = main->evaluated_scripts().size();

    std::atomic<int> emitted { 0 };
    std::atomic<int> finished { 0 };
    {
        tasks::TaskPool workers { 4 };
        for (int i = 0; i < emits; i++) {
            ASSERT_TRUE(workers.submit([&, i] {
                // A listener of the worker's own for the time of its emit.
                auto own = events().listen(
                    "tick", bridge::TargetDescriptor::any(), [](const bridge::HostEvent&) {});
                auto sent
                    = bridge::run_on_main(shell, [this, i] { return events().emit("tick", json::Value(i)); });
                if (sent && *sent && own && events().unlisten(*own))
                    emitted++;
                finished++;
            }));
        }
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (finished < emits && std::chrono::steady_clock::now() < deadline) {
            if (shell.run_pending() == 0)
                std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(emitted, emits);
    EXPECT_EQ(heard, emits);
    EXPECT_EQ(main->evaluated_scripts().size() - scripts_before, size_t(emits))
        << "one emit script per emission in the listening web view";
}

} // namespace
} // namespace pelmora::events_test
