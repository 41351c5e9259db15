// The events the host raises about windows and web views, who receives them,
// and close requests that pages keep open.

#include "app_fixture.h"

#include "bridge/event_scripts.h"

#include <algorithm>
#include <functional>

namespace pelmora::events_test {
namespace {

using bridge::TargetDescriptor;
namespace we = platform::window_event;

class HostEvents : public AppFixture {
protected:
    uint32_t listen(platform::WebView* webview, std::string_view event, TargetDescriptor target)
    {
        return record_listener(webview, event, std::move(target));
    }

    // The cast is unchecked and holds because the headless shell made these windows.
    platform::headless::WindowImpl& window_of(platform::headless::WebViewImpl* webview)
    {
        return static_cast<platform::headless::WindowImpl&>(webview->window());
    }
};

TEST_F(HostEvents, WindowEventsCarryTheirPayloadsInPhysicalPixels)
{
    struct Case {
        platform::WindowEvent event;
        std::string_view name;
        std::string_view payload;
    };
    // Sizes and window positions are written as integers, drag positions as floating point, so 20
    // becomes 20.0. The byte 0xff in the second dragged path is not UTF-8 and comes out as U+FFFD.
    // Events without data carry the JSON text null, and a theme is a quoted JSON string.
    const Case cases[] = {
        // At scale 2: 1000 x 700 logical.
        { we::Resized { { 2000, 1400 } }, "pelmora://resize", R"({"width":2000,"height":1400})" },
        { we::Moved { { -10, 40 } }, "pelmora://move", R"({"x":-10,"y":40})" },
        { we::Focused {}, "pelmora://focus", "null" },
        { we::Blurred {}, "pelmora://blur", "null" },
        { we::ThemeChanged { platform::Theme::Dark }, "pelmora://theme-changed", R"("dark")" },
        { we::ThemeChanged { platform::Theme::Light }, "pelmora://theme-changed", R"("light")" },
        { we::DragEnter { { "/tmp/a b.txt", "/tmp/\xff" }, { 10.5, 20 } }, "pelmora://drag-enter",
            R"({"paths":["/tmp/a b.txt","/tmp/�"],"position":{"x":10.5,"y":20.0}})" },
        { we::DragOver { { 11, 21.25 } }, "pelmora://drag-over", R"({"position":{"x":11.0,"y":21.25}})" },
        { we::DragDrop { { "/x" }, { 1, 2 } }, "pelmora://drag-drop",
            R"({"paths":["/x"],"position":{"x":1.0,"y":2.0}})" },
        { we::DragLeave {}, "pelmora://drag-leave", "null" },
        { we::ScaleChanged { 1.5, { 1200, 900 } }, "pelmora://scale-change",
            R"({"scaleFactor":1.5,"size":{"width":1200,"height":900}})" },
        { we::CloseRequested {}, "pelmora://close-requested", "null" },
    };
    for (const Case& c : cases) {
        // One listener per case, removed at the end of the round. Left in place, the dark theme
        // listener would also be reached by the light theme event, and the expected script with a
        // single id would not match.
        uint32_t id = listen(main, c.name, TargetDescriptor::window("main"));
        shell.simulate(window_of(main), c.event);
        ASSERT_FALSE(main->evaluated_scripts().empty()) << c.name;
        EXPECT_EQ(main->evaluated_scripts().back(), emit_script(c.name, c.payload, { id })) << c.name;
        events().page_listeners().remove(c.name, id);
    }
    // A listener for the window as such kept it open through its close request.
    EXPECT_NE(shell.find_window("main"), nullptr);
}

TEST_F(HostEvents, WindowEventsGoToTheWindowsListenersAndDragsToItsLabel)
{
    // A window without a web view: drags on it go the way of other window events, since there is
    // no web view of the same label to widen them.
    auto bare = app.windows().create_window(record("bare"));
    ASSERT_TRUE(bare);
    const std::vector<TargetDescriptor> targets = {
        TargetDescriptor::any(), // 0
        TargetDescriptor::any_label("main"), // 1
        TargetDescriptor::window("main"), // 2
        TargetDescriptor::webview("main"), // 3
        TargetDescriptor::webview_window("main"), // 4
        TargetDescriptor::app(), // 5
        TargetDescriptor::window("side"), // 6
        TargetDescriptor::window("bare"), // 7
        TargetDescriptor::any_label("bare"), // 8
    };
    // ids holds indices into targets, not listener ids; the loop translates them. payload defaults
    // to null for the events without data.
    struct Case {
        platform::Window* window;
        platform::WindowEvent event;
        std::string_view name;
        std::vector<uint32_t> ids;
        std::string_view payload = "null";
    };
    // Ordinary window events reach Any and the Window or WebviewWindow targets of that label. For
    // a resize of main that is 0, 2 and 4, so AnyLabel main (1) and Webview main (3) stay silent.
    const Case cases[] = {
        { &window_of(main), we::Resized { { 1000, 1000 } }, "pelmora://resize", { 0, 2, 4 },
            R"({"width":1000,"height":1000})" },
        { &window_of(side), we::Resized { { 1000, 1000 } }, "pelmora://resize", { 0, 6 },
            R"({"width":1000,"height":1000})" },
        { &window_of(main), we::Focused {}, "pelmora://focus", { 0, 2, 4 } },
        // `main` holds its one web view of the same label: its drags go to the label.
        { &window_of(main), we::DragLeave {}, "pelmora://drag-leave", { 0, 1, 2, 3, 4 } },
        { *bare, we::DragLeave {}, "pelmora://drag-leave", { 0, 7 } },
        { *bare, we::Blurred {}, "pelmora://blur", { 0, 7 } },
        { &window_of(side), we::Destroyed {}, "pelmora://destroyed", { 0, 6 } },
    };
    // The targets are recorded from main's page, whichever window the event concerns, so one
    // script to main has to carry the full list of ids.
    for (const Case& c : cases) {
        std::vector<uint32_t> recorded;
        for (const TargetDescriptor& target : targets)
            recorded.push_back(listen(main, c.name, target));
        std::vector<uint32_t> ids;
        for (uint32_t index : c.ids)
            ids.push_back(recorded[index]);
        size_t seen = main->evaluated_scripts().size();
        shell.simulate(*c.window, c.event);
        EXPECT_EQ(scripts_of(main, seen), std::vector<std::string> { emit_script(c.name, c.payload, ids) })
            << c.name;
        for (uint32_t id : recorded)
            events().page_listeners().remove(c.name, id);
    }
}

TEST_F(HostEvents, CreatedWindowsAndWebViewsAreToldToEveryone)
{
    // Three unlike targets, one of them a window that does not exist, hear the news: the creation
    // events go out without a filter.
    uint32_t app_window = listen(main, "pelmora://window-created", TargetDescriptor::app());
    uint32_t any_window = listen(side, "pelmora://window-created", TargetDescriptor::any());
    uint32_t labelled_webview = listen(main, "pelmora://webview-created", TargetDescriptor::window("nobody"));
    size_t seen = main->evaluated_scripts().size();

    // create_webview_window raises window-created and then webview-created, create_window the
    // first alone. Hence three scripts for main, in this order.
    ASSERT_TRUE(app.windows().create_webview_window(record("third")));
    ASSERT_TRUE(app.windows().create_window(record("fourth")));
    EXPECT_EQ(scripts_of(main, seen),
        (std::vector<std::string> {
            emit_script("pelmora://window-created", R"({"label":"third"})", { app_window }),
            emit_script("pelmora://webview-created", R"({"label":"third"})", { labelled_webview }),
            emit_script("pelmora://window-created", R"({"label":"fourth"})", { app_window }),
        }));
    EXPECT_EQ(side->evaluated_scripts().back(),
        emit_script("pelmora://window-created", R"({"label":"fourth"})", { any_window }));
}

TEST_F(HostEvents, AListenerForTheWindowItselfKeepsItOpenOnACloseRequest)
{
    using Target = std::function<TargetDescriptor(std::string label)>;
    // target is a function because the label is made up inside the loop, where each case gets its
    // own window.
    struct Case {
        std::string_view name;
        Target target;
        bool in_own_page;
        bool stays_open;
        bool heard; // whether the listener itself receives the close request
    };
    const Target any = [](std::string) { return TargetDescriptor::any(); };
    // Hearing the request and holding the window are separate: Any hears it but lets the window
    // go, and AnyLabel, Webview and App do neither. A hold comes from a Window or WebviewWindow
    // target with the window's own label, whichever page recorded it.
    const Case cases[] = {
        { "Window", TargetDescriptor::window, true, true, true },
        { "WebviewWindow", TargetDescriptor::webview_window, true, true, true },
        { "Window, from another page", TargetDescriptor::window, false, true, true },
        { "Any", any, true, false, true },
        { "AnyLabel", TargetDescriptor::any_label, true, false, false },
        { "Webview", TargetDescriptor::webview, true, false, false },
        { "App", [](std::string) { return TargetDescriptor::app(); }, true, false, false },
        { "Window of another label", [](std::string) { return TargetDescriptor::window("main"); }, true,
            false, false },
    };
    // Hears every window's close requests without keeping any open.
    uint32_t observer = listen(main, "pelmora://close-requested", TargetDescriptor::any());
    int n = 0;
    for (const Case& c : cases) {
        // Windows kept open by earlier cases are still there, and the shell refuses a label in
        // use, so the labels must differ.
        std::string label = "closing" + std::to_string(n++);
        auto* webview = make_window(label);
        ASSERT_NE(webview, nullptr);
        auto* page = c.in_own_page ? webview : side;
        uint32_t id = listen(page, "pelmora://close-requested", c.target(label));
        uint32_t destroyed = listen(main, "pelmora://destroyed", TargetDescriptor::window(label));
        size_t main_seen = main->evaluated_scripts().size();

        // The decision is made during this call. The checks below come before run_pending because
        // page may belong to the window that has just closed.
        window_of(webview).request_close();

        EXPECT_EQ(shell.find_window(label) != nullptr, c.stays_open) << c.name;
        // The page of a window that is going was still given the event.
        auto heard = std::ranges::count(
            page->evaluated_scripts(), emit_script("pelmora://close-requested", "null", { id }));
        EXPECT_EQ(heard, c.heard ? 1 : 0) << c.name;
        // The observer hears the request in both outcomes; destroyed follows as a second script
        // when the window went.
        std::vector<std::string> told_main { emit_script("pelmora://close-requested", "null", { observer }) };
        if (!c.stays_open)
            told_main.push_back(emit_script("pelmora://destroyed", "null", { destroyed }));
        EXPECT_EQ(scripts_of(main, main_seen), told_main) << c.name;
        // Windows that closed are gone for good once the shell has run its queue.
        shell.run_pending();
    }
    // main and side are still open, so closing the other windows asks for no exit.
    EXPECT_FALSE(shell.requested_exit_code());
}

TEST_F(HostEvents, ACloseListenerRecordedThroughTheBridgeKeepsMainOpenUntilDestroyed)
{
    // The answer 0 is the id of the first listener, not the handler number 3 passed in; the
    // emitted script names the id.
    json::Value body = { { "event", "pelmora://close-requested" },
        { "target", { { "kind", "Window" }, { "label", "main" } } }, { "handler", 3 } };
    ASSERT_EQ(call("plugin:event|listen", body), ok("0"));
    // With side gone, main is the last window, so its end is what can stop the loop.
    window_of(side).destroy();
    window_of(main).request_close();
    ASSERT_NE(shell.find_window("main"), nullptr);
    EXPECT_EQ(main->evaluated_scripts().back(), emit_script("pelmora://close-requested", "null", { 0 }));
    EXPECT_FALSE(shell.requested_exit_code());

    // The page decides: the last window's end ends the loop with status 0.
    window_of(main).destroy();
    // destroy does not ask first: the close listener is still recorded and does not hold the
    // window.
    EXPECT_EQ(shell.requested_exit_code(), 0);
}

} // namespace
} // namespace pelmora::events_test
