/*
 * Runs the headless shell through its loop, windows, web views and custom schemes. simulate,
 * request_close and destroy call the window's handler at once, while changes made through the
 * window interface are reported from the queue, which run_pending works off. Scheme requests are
 * injected and answered through a responder, which may be used on another thread or after the
 * handler has returned. Schemes have to be registered before a web view opens. Failures set with
 * the fail_ methods last until they are cleared.
 */
#include "platform/headless/shell_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace pelmora::platform::headless {
namespace {

using EventLog = std::vector<std::pair<std::string, WindowEvent>>;

// The handler keeps a reference to log, which must outlive the events it is called for. The label
// is copied since a window may be gone when the log is read.
WindowEventHandler record_into(EventLog& log)
{
    return [&log](Window& window, const WindowEvent& event) { log.emplace_back(window.label(), event); };
}

template<typename Event> size_t count(const EventLog& log)
{
    return std::count_if(log.begin(), log.end(),
        [](const auto& entry) { return std::holds_alternative<Event>(entry.second); });
}

TEST(HeadlessLoop, ReadyFirstThenTasksInPostingOrderUntilExit)
{
    ShellImpl shell;
    std::vector<std::string> order;
    // Posting before run is allowed: the task waits, and the ready callback still goes first.
    shell.post([&] { order.push_back("posted before run"); });

    int code = shell.run([&] {
        order.push_back("ready");
        std::thread worker([&] {
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(shell.post([&order, i] { order.push_back("worker " + std::to_string(i)); }));
            shell.post([&] {
                order.push_back("exit");
                shell.exit(7);
            });
        });
        // Joining here puts the worker's four tasks in the queue before the next post, which makes
        // the expected order certain.
        worker.join();
        shell.post([&] { order.push_back("queued after exit: dropped"); });
    });

    EXPECT_EQ(code, 7);
    EXPECT_EQ(order,
        (std::vector<std::string> {
            "ready", "posted before run", "worker 0", "worker 1", "worker 2", "exit" }));
    // Once the loop has ended, post refuses the task and says so.
    EXPECT_FALSE(shell.post([] {}));
}

TEST(HeadlessWindows, GeometryFollowsTheMonitorScaleAndBounds)
{
    // Monitor values are physical: in logical units this one is 1440 x 900. The work area starts
    // at 50 and its 1750 fill the rest of the height of 1800.
    MonitorInfo hidpi { .name = "HIDPI",
        .size = { 2880, 1800 },
        .position = { 0, 0 },
        .work_area = { { 0, 50 }, { 2880, 1750 } },
        .scale_factor = 2.0 };
    ShellImpl shell({ .monitors = { hidpi } });
    EventLog log;
    WindowParams spec = window_params("main");
    // Window parameters are logical: at scale 2 this gives 2560 x 1600, and the bound below
    // becomes 1920 x 1200.
    spec.inner_size = { 1280, 800 };
    spec.min_inner_size = LogicalSize { 960, 600 };

    auto created = shell.create_window(spec, record_into(log));
    ASSERT_TRUE(created) << created.error();
    Window& window = **created;
    EXPECT_EQ(window.scale_factor(), 2.0);
    EXPECT_EQ(window.inner_size(), (PhysicalSize { 2560, 1600 }));
    // No position asked for: the window system puts it at the work area's origin,
    // the content below the title bar.
    EXPECT_EQ(window.outer_position(), (PhysicalPosition { 0, 50 }));
    // The title bar height is logical, hence the factor 2.
    EXPECT_EQ(window.inner_position().y, 50 + 2 * static_cast<int>(WindowImpl::title_bar_height));
    EXPECT_TRUE(window.is_focused());

    // The user drags it smaller than its bound: the bound holds, reported at once.
    shell.simulate(window, window_event::Resized { { 1000, 1000 } });
    EXPECT_EQ(window.inner_size(), (PhysicalSize { 1920, 1200 }));
    // The focus gained on creation is still queued, so the resize is the sole entry; Focused shows
    // up after run_pending.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(std::get<window_event::Resized>(log[0].second).size, (PhysicalSize { 1920, 1200 }));

    // Changes through the interface report later, from the loop, as a toolkit does.
    window.set_inner_size({ 1000, 700 });
    EXPECT_EQ(log.size(), 1u);
    shell.run_pending();
    EXPECT_EQ(count<window_event::Focused>(log), 1u);
    ASSERT_EQ(count<window_event::Resized>(log), 2u);
    // Logical 1000 x 700 lies above the bound of 960 x 600, so it is not clamped and becomes 2000
    // x 1400.
    EXPECT_EQ(std::get<window_event::Resized>(log.back().second).size, (PhysicalSize { 2000, 1400 }));

    window.maximize();
    EXPECT_EQ(window.inner_size().width, 2880u);
    window.unmaximize();
    EXPECT_EQ(window.inner_size(), (PhysicalSize { 2000, 1400 }));
}

TEST(HeadlessWindows, CloseRequestClosesNothingAndDestroyReportsAfterRemoval)
{
    ShellImpl shell;
    EventLog log;
    // Filled from inside the handler with the number of windows the shell still lists. The value 1
    // shows that a window leaves the list before its Destroyed event is reported.
    std::vector<size_t> open_when_destroyed;
    auto handler = [&](Window& window, const WindowEvent& event) {
        log.emplace_back(window.label(), event);
        if (std::holds_alternative<window_event::Destroyed>(event))
            open_when_destroyed.push_back(shell.windows().size());
    };
    Window* first = *shell.create_window(window_params("first"), handler);
    Window* second = *shell.create_window(window_params("second"), handler);
    // Flushes and drops what creation reported, so that the log count below starts from zero.
    shell.run_pending();
    log.clear();

    first->request_close();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<window_event::CloseRequested>(log[0].second));
    EXPECT_EQ(shell.windows().size(), 2u);

    second->destroy();
    EXPECT_EQ(open_when_destroyed, std::vector<size_t> { 1 });
    EXPECT_EQ(shell.find_window("second"), nullptr);
    EXPECT_EQ(shell.windows(), std::vector<Window*> { first });
}

TEST(HeadlessWindows, RefusesDuplicatesAndInjectedFailures)
{
    ShellImpl shell;
    EXPECT_FALSE(shell.initialized());
    shell.fail_initialize("no display");
    EXPECT_EQ(shell.initialize().error(), "no display");
    shell.fail_initialize(std::nullopt);
    EXPECT_TRUE(shell.initialize());

    // A failed creation leaves nothing behind: the label a is still free for the next attempt, and
    // taken from then on.
    shell.fail_create_window("window system refused");
    EXPECT_EQ(shell.create_window(window_params("a"), {}).error(), "window system refused");
    shell.fail_create_window(std::nullopt);
    Window* window = *shell.create_window(window_params("a"), {});
    EXPECT_FALSE(shell.create_window(window_params("a"), {}));

    shell.fail_create_webview("engine refused");
    EXPECT_EQ(window->create_webview(webview_params("a")).error(), "engine refused");
    shell.fail_create_webview(std::nullopt);
    // A web view may share its window's label, so web view a fits into window a; a second web view
    // a is refused.
    EXPECT_TRUE(window->create_webview(webview_params("a")));
    EXPECT_FALSE(window->create_webview(webview_params("a")));
}

struct SchemeFixture : ::testing::Test {
    ShellImpl shell;
    std::vector<SchemeResponder> kept;

    WebView& open_webview()
    {
        Window* window = *shell.create_window(window_params("main"), {});
        return **window->create_webview(webview_params("main", "https://app.example/", { "a", "b" }));
    }
};

TEST_F(SchemeFixture, HandlerAnswersOnceFromAnyThread)
{
    shell.register_scheme(
        "echo",
        [](WebView* webview, SchemeRequest request, SchemeResponder respond) {
            auto body = request.read_body().value_or(std::nullopt);
            auto again = request.read_body();
            EXPECT_TRUE(again && !*again); // a second read finds the stream at its end
            // The label is read before the worker starts, so the detached thread works on copies
            // and does not touch the web view.
            std::string label = webview ? webview->label() : "none";
            std::thread([=, body = std::move(body)] {
                SchemeResponse answer;
                answer.content_type = label;
                answer.body = body.value_or(std::vector<uint8_t> {});
                respond(answer);
                respond(answer);
            }).detach();
        },
        true);
    WebView& webview = open_webview();
    EXPECT_EQ(shell.find_webview("main")->init_scripts(), (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(shell.scheme_is_secure("echo"));

    auto call = shell.inject_scheme_request(
        "echo", &webview, { .method = "POST", .uri = "echo://x/", .body = { { 1, 2 } } });
    ASSERT_TRUE(call);
    // take waits for the worker's answer; the second respond call is counted as an extra and does
    // not replace the first.
    auto answer = call->take();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->content_type, "main");
    EXPECT_EQ(answer->body, (std::vector<uint8_t> { 1, 2 }));
    EXPECT_EQ(call->body_reads(), 2);
    // The duplicate answer arrives on the worker; wait for the responder to go.
    while (!call->answered() || call->extra_answers() == 0)
        std::this_thread::yield();
    EXPECT_EQ(call->extra_answers(), 1);
}

TEST_F(SchemeFixture, DroppedOrKeptRespondersLeaveTheRequestPending)
{
    // The responder is destroyed unused as the handler returns, which is what marks the request
    // abandoned.
    shell.register_scheme(
        "drop", [](WebView*, SchemeRequest, SchemeResponder) {}, false);
    // The copy keeps the responder alive, so the request stays pending instead of abandoned.
    shell.register_scheme(
        "keep", [this](WebView*, SchemeRequest, SchemeResponder respond) { kept.push_back(respond); }, false);

    auto dropped = shell.inject_scheme_request("drop", nullptr, { .uri = "drop://x" });
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->abandoned());
    EXPECT_FALSE(dropped->take());
    // take reports an abandoned request as empty, whereas get on the future throws.
    EXPECT_THROW(shell.inject_scheme_request("drop", nullptr, {})->response.get(), std::future_error);

    auto held = shell.inject_scheme_request("keep", nullptr, { .uri = "keep://x" });
    EXPECT_FALSE(held->abandoned());
    // A zero timeout looks without waiting: unanswered, but not abandoned.
    EXPECT_FALSE(held->take(std::chrono::milliseconds(0)));
    SchemeResponse no_content;
    no_content.status = 204;
    kept.front()(no_content);
    EXPECT_EQ(held->take()->status, 204);

    EXPECT_FALSE(shell.inject_scheme_request("nobody", nullptr, {}));
}

TEST_F(SchemeFixture, SchemesComeBeforeWebViewsAndMessagesReachTheHandler)
{
    WebView& webview = open_webview();
    EXPECT_THROW(shell.register_scheme("late", {}, false), std::logic_error);

    // Without a handler the message is refused and not kept for later, which is why seen holds one
    // entry below.
    EXPECT_FALSE(shell.deliver_post_message(webview, "{}", "https://app.example/"));
    std::vector<std::string> seen;
    shell.set_message_handler([&](WebView& from, std::string body, std::string frame_url, MessageReply) {
        seen.push_back(from.label() + " " + body + " " + frame_url);
        from.evaluate_script("answer()");
    });
    EXPECT_TRUE(shell.deliver_post_message(webview, "{}", "https://app.example/"));
    EXPECT_EQ(seen, std::vector<std::string> { "main {} https://app.example/" });
    EXPECT_EQ(shell.find_webview("main")->evaluated_scripts(), std::vector<std::string> { "answer()" });
}

} // namespace
} // namespace pelmora::platform::headless
