/*
 * Runs the application's start from its first step to its exit code on a headless shell, and
 * checks the step order, the diagnostics text and the code returned. A test takes a set of pieces
 * from the harness, replaces those it wants to watch or break, and hands them to `run`. The
 * harness gathers what happened in `trace`, `diagnostics` and `hook_runs`. A run that reaches a
 * working event loop needs something to end it, so the hooks that succeed post a window close or a
 * quit request.
 */
#include "app/startup.h"

#include "app/application.h"
#include "base/random.h"
#include "base/z85.h"
#include "config/hosted_address.h"
#include "platform/headless/shell_impl.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sstream>

namespace pelmora::app {
namespace {

using platform::headless::ShellImpl;

std::string thread_name()
{
    // Linux limits a thread name to 16 bytes with its ending zero, so 32 is enough. Zeroing the
    // buffer makes a failed call give an empty name.
    char name[32] {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

ShellImpl& headless(Application& app)
{
    // The cast is unchecked. It holds because the factories in these tests make a `ShellImpl`;
    // with another shell it would be undefined behaviour.
    return static_cast<ShellImpl&>(app.shell());
}

// Ends the loop the way a user does: closing the only window.
void close_main_window_later(Application& app)
{
    // Posted rather than called at once, so the setup hook can return first. The task keeps a
    // reference to `app`, and `front()` needs a window to be there when it runs.
    app.shell().post([&app] { app.shell().windows().front()->request_close(); });
}

// The lambdas in `pieces()` capture `this`, so a harness must stay in place and outlive the run.
// Its records only grow, so the table tests make a new one for each case.
struct Harness {
    std::ostringstream diagnostics;
    std::vector<std::string> trace;
    int hook_runs = 0;
    // Read when the shell is made, not when `pieces()` is called, so a test may still set it after
    // taking the pieces.
    std::function<void(ShellImpl&)> prepare_shell = [](ShellImpl&) {};

    StartupPieces pieces()
    {
        StartupPieces pieces = production_pieces([this] {
            auto shell = std::make_unique<ShellImpl>();
            prepare_shell(*shell);
            return shell;
        });
        pieces.diagnostics = &diagnostics;
        pieces.trace = [this](std::string_view step) { trace.emplace_back(step); };
        // The name in the trace shows which thread built the context. `trace` has no lock, so this
        // relies on the starting thread waiting while the context is built.
        pieces.build_context = [this] {
            trace.push_back("context built on " + thread_name());
            return config::build_context();
        };
        // The default hook succeeds and arranges for the loop to end. A test that replaces it must
        // count, trace and close for itself if it needs those effects.
        pieces.setup_hook = [this](Application& app) -> std::expected<void, std::string> {
            ++hook_runs;
            trace.emplace_back("hook");
            close_main_window_later(app);
            return {};
        };
        return pieces;
    }

    int run_to_end() { return run(pieces()); }
};

// GoogleTest builds a new fixture for each test, so the inherited harness starts empty every time.
struct StartupTest : ::testing::Test, Harness { };

TEST_F(StartupTest, RunsTheStepsInOrderAndEndsWithZeroWhenTheWindowCloses)
{
    auto start = pieces();
    platform::headless::WindowImpl* main_window = nullptr;
    platform::WindowParams main_spec;
    std::vector<std::string> main_scripts;
    start.setup_hook = [&](Application& app) -> std::expected<void, std::string> {
        ++hook_runs;
        trace.emplace_back("hook");
        // A missing window is noted here and asserted after the run, because the ASSERT macros
        // cannot be used in a lambda that returns a value.
        main_window = headless(app).find_window("main");
        if (main_window) {
            // The spec and scripts are copied out while the window exists. After `run` returns,
            // `main_window` is compared with null and not dereferenced.
            main_spec = main_window->spec();
            auto* webview = headless(app).find_webview("main");
            EXPECT_EQ(webview->url(), config::hosted_address());
            main_scripts = webview->init_scripts();
        }
        EXPECT_EQ(headless(app).registered_schemes(), (std::vector<std::string> { "pelmora", "ipc" }));
        close_main_window_later(app);
        return {};
    };

    EXPECT_EQ(run(start), 0);
    EXPECT_EQ(diagnostics.str(), "");
    // "setup hook" is the step traced by the start itself, and "hook" comes from the lambda above.
    // The thread's entry stands between "context" and "shared state", so the context is built
    // before the start moves on.
    EXPECT_EQ(trace,
        (std::vector<std::string> { "builder", "setup hook attached", "context",
            "context built on pelmora-context", "shared state", "window-system runtime", "instance",
            "application menu", "content scheme", "modules", "bridge", "event loop", "ready", "window main",
            "setup hook", "hook" }));
    EXPECT_EQ(hook_runs, 1);

    // The hook ran after `main` existed, with what the record asks for.
    ASSERT_NE(main_window, nullptr);
    EXPECT_EQ(main_spec.title, "Pelmora");
    // The position checked below follows from this size: (1920 - 1280) / 2 = 320 across, and (1048
    // - 800) / 2 = 124 down, to which the 32-pixel bar is added, giving 156.
    EXPECT_EQ(main_spec.inner_size, (platform::LogicalSize { 1280, 800 }));
    EXPECT_EQ(main_spec.min_inner_size, (platform::LogicalSize { 960, 600 }));
    // Centred in the default work area: 1920 x 1048 below a 32-pixel bar.
    EXPECT_EQ(main_spec.position, (platform::LogicalPosition { 320, 32 + 124 }));
    EXPECT_NE(main_spec.icon.rgba, nullptr);
    EXPECT_FALSE(main_scripts.empty());
}

TEST_F(StartupTest, EachRunDrawsItsOwnKeyAndHandsItToThePages)
{
    std::vector<std::string> keys;
    std::vector<bool> key_in_scripts;
    for (int run_index = 0; run_index < 2; ++run_index) {
        auto start = pieces();
        std::string key;
        // Wraps the real random source to learn the key: the same bytes are encoded here as a page
        // should receive them, and the source's own result is passed on.
        start.random = [&](std::span<uint8_t> bytes) -> std::expected<void, std::string> {
            auto filled = fill_random(bytes);
            key = *z85::encode(bytes);
            return filled;
        };
        start.setup_hook = [&](Application& app) -> std::expected<void, std::string> {
            bool found = false;
            // An empty key would be found in any script, so the size check after the run is what
            // gives this search its meaning.
            for (const auto& script : headless(app).find_webview("main")->init_scripts())
                found = found || script.find(key) != std::string::npos;
            key_in_scripts.push_back(found);
            close_main_window_later(app);
            return {};
        };
        EXPECT_EQ(run(start), 0);
        // Z85 turns 4 bytes into 5 characters, so 20 characters mean that 16 random bytes were
        // drawn.
        EXPECT_EQ(key.size(), 20u);
        keys.push_back(key);
    }
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(key_in_scripts, (std::vector<bool> { true, true }));
}

TEST_F(StartupTest, EveryFatalFailureReportsAndExitsWith101)
{
    struct Case {
        const char* what;
        // Takes both objects because some failures replace a piece, while others are set on the
        // shell through the harness's `prepare_shell`.
        std::function<void(StartupPieces&, Harness&)> inject;
        std::string report;
        // The last step that ran.
        std::string last_step;
    };
    const Case cases[] = {
        { "entropy source fails",
            [](StartupPieces& p, Harness&) {
                p.random = [](std::span<uint8_t>) -> std::expected<void, std::string> {
                    return std::unexpected("getrandom failed: Function not implemented (os error 38)");
                };
            },
            "pelmora: fatal: application builder: a required operation failed: getrandom failed: Function "
            "not "
            "implemented (os error 38)\n",
            "builder" },
        { "context thread cannot be created",
            [](StartupPieces& p, Harness&) {
                // The body is never run, so no "context built on" entry follows and "context"
                // stays the last step. The injected text is just the system error; the words about
                // the 8MiB stack are added by the start.
                p.run_thread = [](const thread::ThreadOptions&,
                                   std::function<void()>) -> std::expected<void, std::string> {
                    return std::unexpected("Resource temporarily unavailable (os error 11)");
                };
            },
            "pelmora: fatal: context thread: unable to create thread with 8MiB stack: Resource temporarily "
            "unavailable (os error 11)\n",
            "context" },
        { "no window-system runtime",
            [](StartupPieces&, Harness& f) {
                f.prepare_shell = [](ShellImpl& shell) { shell.fail_initialize("cannot open display"); };
            },
            "pelmora: fatal: application build: An error occurred while running the Pelmora application: "
            "cannot "
            "open display\n",
            "window-system runtime" },
        { "main window cannot be created",
            [](StartupPieces&, Harness& f) {
                // "window main" is traced before the window is made, so this case and the web view
                // case below end on the same step and differ only in their report.
                f.prepare_shell = [](ShellImpl& shell) { shell.fail_create_window("no more windows"); };
            },
            "pelmora: fatal: event loop: Failed to setup app: no more windows\n", "window main" },
        { "main web view cannot be created",
            [](StartupPieces&, Harness& f) {
                f.prepare_shell = [](ShellImpl& shell) { shell.fail_create_webview("engine refused"); };
            },
            "pelmora: fatal: event loop: Failed to setup app: engine refused\n", "window main" },
        { "setup hook fails",
            [](StartupPieces& p, Harness&) {
                // Replaces the counting hook, so the trace ends at "setup hook" without a "hook"
                // entry and `hook_runs` stays 0.
                p.setup_hook = [](Application&) -> std::expected<void, std::string> {
                    return std::unexpected("hook broke");
                };
            },
            "pelmora: fatal: event loop: Failed to setup app: hook broke\n", "setup hook" },
    };

    for (const auto& c : cases) {
        Harness f;
        auto start = f.pieces();
        // Injecting after `pieces()` works for both kinds of failure: `start` is changed directly,
        // and `prepare_shell` is not read until the shell is made.
        c.inject(start, f);
        EXPECT_EQ(run(start), 101) << c.what;
        EXPECT_EQ(f.diagnostics.str(), c.report) << c.what;
        // `back()` on an empty vector is undefined, so an empty trace must stop the test here.
        ASSERT_FALSE(f.trace.empty());
        EXPECT_EQ(f.trace.back(), c.last_step) << c.what;
        EXPECT_EQ(f.hook_runs, 0) << c.what;
    }
}

TEST_F(StartupTest, ALaunchThatIsNotTheInstanceEndsWithZeroBeforeMenuSchemesOrWindows)
{
    struct Case {
        const char* what;
        platform::InstanceClaim claim;
        std::string diagnostics;
    };
    const Case cases[] = {
        { "the running instance was asked to come forward", platform::InstanceClaim::Forwarded, "" },
        { "another process holds the website data", platform::InstanceClaim::Refused,
            "pelmora: Pelmora is already running; this launch ends without opening its data.\n" },
    };
    for (const auto& c : cases) {
        Harness f;
        f.prepare_shell = [&](ShellImpl& shell) { shell.set_instance_claim(c.claim); };
        // Losing the claim is not a fatal failure: both outcomes end with 0, and they differ in
        // whether a line is written.
        EXPECT_EQ(f.run_to_end(), 0) << c.what;
        EXPECT_EQ(f.diagnostics.str(), c.diagnostics) << c.what;
        // Nothing after the claim ran: no menu, scheme, module, event loop or window.
        EXPECT_EQ(f.trace.back(), "instance") << c.what;
        EXPECT_EQ(f.hook_runs, 0) << c.what;
    }
}

TEST_F(StartupTest, AnotherLaunchBringsTheMainWindowForward)
{
    auto start = pieces();
    struct Seen {
        bool visible;
        bool minimized;
        bool focused;
    };
    // Both stay empty if the hook does not run, which the assertion after the run turns into a
    // failure instead of reading missing values.
    std::optional<Seen> before;
    std::optional<Seen> after;
    start.setup_hook = [&](Application& app) -> std::expected<void, std::string> {
        auto& shell = headless(app);
        auto* main_window = shell.find_window("main");
        auto seen = [&] {
            return Seen { main_window->is_visible(), main_window->is_minimized(), main_window->is_focused() };
        };
        // Puts the window in the opposite of each state that activation must restore: minimized,
        // hidden and without focus.
        main_window->minimize();
        main_window->hide();
        shell.simulate(*main_window, platform::window_event::Blurred {});
        before = seen();
        EXPECT_TRUE(shell.activate_instance());
        after = seen();
        close_main_window_later(app);
        return {};
    };

    EXPECT_EQ(run(start), 0);
    ASSERT_TRUE(before && after);
    EXPECT_FALSE(before->visible || before->focused);
    EXPECT_TRUE(before->minimized);
    EXPECT_TRUE(after->visible && after->focused);
    EXPECT_FALSE(after->minimized);
}

TEST_F(StartupTest, AFailedContextEndsWithTheThreadsReportThenOneFixedLine)
{
    auto start = pieces();
    bool shell_made = false;
    // Replaces the whole factory instead of using `prepare_shell`, to show that a failed context
    // ends the start before a shell is made.
    start.make_shell = [&] {
        shell_made = true;
        return std::make_unique<ShellImpl>();
    };
    start.build_context = [] { return config::build_context("not an address"); };

    EXPECT_EQ(run(start), 101);
    EXPECT_FALSE(shell_made);
    std::string report = diagnostics.str();
    // Only the beginning is compared, since what follows the last colon is the detail of the
    // address error. `substr` shortens itself if the report is shorter, so a short report fails
    // cleanly.
    const std::string thread_report
        = "pelmora: fatal: thread `pelmora-context`: invalid hosted address `not an address`: ";
    EXPECT_EQ(report.substr(0, thread_report.size()), thread_report);
    EXPECT_TRUE(report.ends_with("\nThe generated Pelmora context failed during its creation.\n")) << report;
    // Two line ends mean one line from the thread and one fixed line, with nothing else reported.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2);
}

// Stands for what pages create; says when it is released.
struct Held : bridge::Resource {
    explicit Held(std::vector<std::string>& log)
        : log(log)
    {
    }
    ~Held() override { log.emplace_back("released"); }
    // A reference, so the log must outlive the resources; the test declares it outside the run
    // that releases them.
    std::vector<std::string>& log;
};

TEST_F(StartupTest, ASystemRequestToEndIsAQuitThatRunsTheExitEventAndEndsWithZero)
{
    struct Case {
        // The first cause is the one named in the report, as the SIGHUP then SIGTERM case shows.
        std::vector<std::string> causes; // raised one after the other
        size_t resources;
        std::string line;
    };
    const Case cases[] = {
        { { "SIGTERM" }, 3, "pelmora: quit on SIGTERM: the exit event ran and released 3 resources\n" },
        { { "SIGINT" }, 1, "pelmora: quit on SIGINT: the exit event ran and released 1 resource\n" },
        // A second request while the first is under way changes nothing.
        { { "SIGHUP", "SIGTERM" }, 0,
            "pelmora: quit on SIGHUP: the exit event ran and released 0 resources\n" },
    };
    for (const Case& c : cases) {
        Harness f;
        auto start = f.pieces();
        std::vector<std::string> log;
        start.setup_hook = [&](Application& app) -> std::expected<void, std::string> {
            const bridge::ResourceOwner owners[] = { bridge::ResourceOwner::webview("main", "main"),
                bridge::ResourceOwner::window("main"), bridge::ResourceOwner::application() };
            // Goes round the three owners: three resources give one each to the web view, the
            // window and the application, while a single one goes to the web view.
            for (size_t i = 0; i < c.resources; ++i)
                app.bridge().services().resources().add(owners[i % 3], std::make_shared<Held>(log));
            // Captures what outlives the hook: `c` and `log` belong to the test. The hook's own
            // locals, such as `owners`, are gone by the time this runs.
            app.shell().post([&app, &c, &log] {
                log.emplace_back("requested");
                for (const std::string& cause : c.causes)
                    EXPECT_TRUE(headless(app).request_quit(cause));
                // The window is not asked: it is still there when the loop stops.
                EXPECT_NE(headless(app).find_window("main"), nullptr);
                log.emplace_back("loop stops");
            });
            // The window is left open, so the quit request is what ends this loop.
            return {};
        };

        EXPECT_EQ(run(start), 0) << c.line;
        EXPECT_EQ(f.diagnostics.str(), c.line);
        std::vector<std::string> expected { "requested", "loop stops" };
        // Adds one "released" per resource. As they follow "loop stops", nothing may be released
        // while the posted task is still running.
        expected.insert(expected.end(), c.resources, "released");
        EXPECT_EQ(log, expected) << c.line;
    }
}

} // namespace
} // namespace pelmora::app
