// Opens one bare window through the GTK backend and runs the window requests
// it reads from standard input, one a line ("set_always_on_top true",
// "set_position [10, 20]", "outer_position"), answering each with one JSON line
// on standard output: {"ok": value} or {"error": message}. The first line out
// is {"ready": true}, once the window is shown. End of input ends the program.
//
// Requests address the window last selected ("select \"other\""; the first,
// "probe", at the start and after "destroy"). Windows and web views can be
// opened and closed; "events" answers the window events seen since it was last
// asked.
//
// The end-to-end suite drives it to see what the display server makes of the
// requests that the hosted pages may not send themselves (the permission
// policy admits only queries).

#include "platform/gtk/gtk_shell.h"

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

using namespace pelmora::platform;
using Json = nlohmann::json;

using Request = std::function<Json(Shell&, Window&, const Json& argument)>;

// Joins several lambdas into one visitor by inheriting all their call operators. std::visit needs
// a match for each alternative, so an event type without a lambda in event_name does not compile.
template<class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The events of every window, in the order they came, until asked for.
std::vector<Json>& events_seen()
{
    // Filled by record_event for whichever window reports, and emptied by the "events" request.
    static std::vector<Json> events;
    return events;
}

std::string event_name(const WindowEvent& event)
{
    return std::visit(Overloaded {
                          [](const window_event::Resized&) { return "resized"; },
                          [](const window_event::Moved&) { return "moved"; },
                          [](const window_event::CloseRequested&) { return "close-requested"; },
                          [](const window_event::Destroyed&) { return "destroyed"; },
                          [](const window_event::Focused&) { return "focused"; },
                          [](const window_event::Blurred&) { return "blurred"; },
                          [](const window_event::ScaleChanged&) { return "scale-changed"; },
                          [](const window_event::ThemeChanged&) { return "theme-changed"; },
                          [](const window_event::DragEnter&) { return "drag-enter"; },
                          [](const window_event::DragOver&) { return "drag-over"; },
                          [](const window_event::DragDrop&) { return "drag-drop"; },
                          [](const window_event::DragLeave&) { return "drag-leave"; },
                      },
        event);
}

// The part of an event that a test can compare: a size, a position or a theme name. Other events
// give null, so their "value" key is still present.
Json event_value(const WindowEvent& event)
{
    if (auto* resized = std::get_if<window_event::Resized>(&event))
        return { { "width", resized->size.width }, { "height", resized->size.height } };
    if (auto* moved = std::get_if<window_event::Moved>(&event))
        return { { "x", moved->position.x }, { "y", moved->position.y } };
    if (auto* theme = std::get_if<window_event::ThemeChanged>(&event))
        return theme->theme == Theme::Dark ? "dark" : "light";
    return nullptr;
}

void record_event(Window& window, const WindowEvent& event)
{
    // A braced list of pairs that each begin with a string becomes a JSON object, here one with
    // three keys.
    events_seen().push_back(
        { { "window", window.label() }, { "event", event_name(event) }, { "value", event_value(event) } });
}

// Null stands for no theme of the window's own and gives an empty optional. An unknown name
// throws, and run turns that into an error answer.
std::optional<Theme> theme_named(const Json& name)
{
    if (name.is_null())
        return std::nullopt;
    if (name == "dark")
        return Theme::Dark;
    if (name == "light")
        return Theme::Light;
    throw std::invalid_argument(fmt::format("unknown theme {}", name.dump()));
}

// Searches just the given window, so a web view in another window is not found. Throwing instead
// of answering null lets the request handlers use the result without a check.
WebView& webview_named(Window& window, const std::string& label)
{
    for (WebView* webview : window.webviews()) {
        if (webview->label() == label)
            return *webview;
    }
    throw std::invalid_argument(fmt::format("no web view `{}` in window `{}`", label, window.label()));
}

// Searches the open windows afresh at each call and throws when none has the label, so that no
// handler has to keep a window pointer between requests.
Window& window_named(Shell& shell, const std::string& label)
{
    for (Window* window : shell.windows()) {
        if (window->label() == label)
            return *window;
    }
    throw std::invalid_argument(fmt::format("no window `{}`", label));
}

// What the web views' messages were credited to: each message that names the
// address it was sent from ({"from": location.href, "what": ...}) is compared
// with the address the backend gives for it, by origin.
struct Credits {
    int total { 0 };
    int miscredited { 0 };
    int uncredited { 0 }; // credited to no page (refused by the bridge)
    int loads { 0 }; // messages with "what": "load", one a document
    Json example; // the first miscredited message, with what it was credited to
};

Credits& credits()
{
    static Credits seen;
    return seen;
}

std::string origin_of(const std::string& url)
{
    size_t scheme_end = url.find("://");
    if (scheme_end == std::string::npos)
        return url;
    return url.substr(0, url.find('/', scheme_end + 3));
}

void record_message(WebView&, std::string body, std::string frame_url, MessageReply)
{
    // With exceptions turned off, a body that is not JSON yields a discarded value. That is no
    // object, so the next test drops it.
    Json message = Json::parse(body, nullptr, false);
    if (!message.is_object() || !message.contains("from"))
        return;
    Credits& seen = credits();
    // Counts every message that names its sender, including those also counted below as uncredited
    // or miscredited.
    ++seen.total;
    if (message.value("what", "") == "load")
        ++seen.loads;
    // An empty address is counted apart, since there is no origin to compare; it does not add to
    // the miscredited ones.
    if (frame_url.empty()) {
        ++seen.uncredited;
    } else if (origin_of(message["from"].get<std::string>()) != origin_of(frame_url)) {
        // Tested before the increment, so it holds only for the first miscredited message, and
        // later ones do not overwrite the example.
        if (!seen.miscredited)
            seen.example = { { "message", message }, { "credited_to", frame_url } };
        ++seen.miscredited;
    }
}

// The window requests go to; "select" changes it.
std::string& selected_label()
{
    // Kept as a label and not as a pointer: run looks the window up again for each request, so one
    // that has closed meanwhile gives an error answer instead of a dangling pointer.
    static std::string label = "probe";
    return label;
}

// {"label", "url", "bounds": [x, y, width, height] (absent: it follows the
// window), "drag_drop": false (the host does not take file drags)}
Json create_webview(Window& window, const Json& options)
{
    WebViewParams spec;
    // A missing key or a value of the wrong type throws here, before anything is made.
    spec.label = options.at("label").get<std::string>();
    spec.url = options.at("url").get<std::string>();
    spec.drag_drop_enabled = options.value("drag_drop", true);
    auto made = window.create_webview(spec);
    // Creation reports failure as a value; throwing it lets run put the message into the error
    // answer, as with any other failed request.
    if (!made)
        throw std::runtime_error(made.error());
    // The test has to come first, because operator[] on a constant object must not be given a key
    // that is absent.
    if (options.contains("bounds")) {
        const Json& bounds = options["bounds"];
        (*made)->set_position({ bounds[0].get<double>(), bounds[1].get<double>() });
        (*made)->set_size({ bounds[2].get<double>(), bounds[3].get<double>() });
    }
    return Json();
}

// {"label", "title", "bounds": [x, y, width, height]}
Json open_window(Shell& shell, const Json& options)
{
    WindowParams spec;
    spec.label = options.at("label").get<std::string>();
    spec.title = options.at("title").get<std::string>();
    const Json& bounds = options.at("bounds");
    // Bounds are given in logical pixels, whereas the position and size queries answer in physical
    // ones, so the numbers differ on a scaled display.
    spec.position = LogicalPosition { bounds[0].get<double>(), bounds[1].get<double>() };
    spec.inner_size = { bounds[2].get<double>(), bounds[3].get<double>() };
    // The same handler as for the first window, so events of all windows land in one list, told
    // apart by label. The new window is not selected by being opened.
    auto made = shell.create_window(spec, record_event);
    if (!made)
        throw std::runtime_error(made.error());
    return Json();
}

Json point(PhysicalPosition position)
{
    return { { "x", position.x }, { "y", position.y } };
}

Json extent(PhysicalSize size)
{
    return { { "width", size.width }, { "height", size.height } };
}

// Makes a request out of a window method that takes a bool. The method pointer is captured by
// value because the request outlives this call. Without an argument the value is null, and
// get<bool> throws on it, so leaving the flag out is an error and does not mean false.
template<class Setter> Request flag(Setter setter)
{
    return [setter](Shell&, Window& window, const Json& value) {
        (window.*setter)(value.get<bool>());
        return Json();
    };
}

// The counterpart for methods without parameters: the result becomes the answer, and an argument
// in the request is ignored.
template<class Query> Request state(Query query)
{
    return [query](Shell&, Window& window, const Json&) { return Json((window.*query)()); };
}

// The button layout of the title bar that GTK draws itself (under Wayland),
// read from the toolkit: the backend keeps its widgets to itself. Null when
// the window has no such title bar.
Json title_bar_layout()
{
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* bar = nullptr;
    for (GList* item = toplevels; item && !bar; item = item->next) {
        // forall also visits a container's internal children, and a window's title bar is one of
        // those; gtk_container_foreach would pass it over. The callback has to be a plain function
        // pointer, so the result travels through the user data.
        gtk_container_forall(
            GTK_CONTAINER(item->data),
            +[](GtkWidget* child, gpointer found) {
                // The visit cannot be stopped early, so the test for an earlier find keeps the
                // first header bar.
                if (GTK_IS_HEADER_BAR(child) && !*static_cast<GtkWidget**>(found))
                    *static_cast<GtkWidget**>(found) = child;
            },
            &bar);
    }
    // The caller owns the list but not the windows in it, so only the list is freed.
    g_list_free(toplevels);
    const char* layout = bar ? gtk_header_bar_get_decoration_layout(GTK_HEADER_BAR(bar)) : nullptr;
    // The string belongs to the header bar and is copied into the answer. Null covers both a
    // missing bar and a bar with no layout of its own.
    return layout ? Json(layout) : Json();
}

const std::map<std::string, Request>& requests()
{
    // Built at the first request and shared from then on. Each key is the word that starts an
    // input line. Handlers that merely act return an empty Json, which is answered as {"ok":
    // null}.
    static const std::map<std::string, Request> table {
        { "outer_position", [](Shell&, Window& w, const Json&) { return point(w.outer_position()); } },
        { "inner_position", [](Shell&, Window& w, const Json&) { return point(w.inner_position()); } },
        { "inner_size", [](Shell&, Window& w, const Json&) { return extent(w.inner_size()); } },
        { "outer_size", [](Shell&, Window& w, const Json&) { return extent(w.outer_size()); } },
        { "scale_factor", state(&Window::scale_factor) },
        { "title_bar_layout", [](Shell&, Window&, const Json&) { return title_bar_layout(); } },
        { "cursor_position",
            [](Shell& shell, Window&, const Json&) {
                auto position = shell.cursor_position();
                // The position is optional; null tells the test that the shell could not give one.
                return position ? Json { { "x", position->x }, { "y", position->y } } : Json();
            } },
        { "is_visible", state(&Window::is_visible) },
        { "is_focused", state(&Window::is_focused) },
        { "is_maximized", state(&Window::is_maximized) },
        { "is_resizable", state(&Window::is_resizable) },
        { "is_maximizable", state(&Window::is_maximizable) },
        { "is_minimizable", state(&Window::is_minimizable) },
        { "is_closable", state(&Window::is_closable) },
        { "is_always_on_top", state(&Window::is_always_on_top) },
        { "theme",
            [](Shell&, Window& w, const Json&) {
                return Json(w.theme() == Theme::Dark ? "dark" : "light");
            } },
        { "set_theme",
            [](Shell&, Window& w, const Json& name) {
                w.set_theme(theme_named(name));
                return Json();
            } },
        { "set_inner_size",
            [](Shell&, Window& w, const Json& size) {
                w.set_inner_size({ size[0].get<double>(), size[1].get<double>() });
                return Json();
            } },
        { "events",
            [](Shell&, Window&, const Json&) {
                // Copied before the list is cleared, so each event is reported once. With nothing
                // recorded the answer is an empty array.
                Json seen = events_seen();
                events_seen().clear();
                return seen;
            } },
        { "windows",
            [](Shell& shell, Window&, const Json&) {
                // Starts as an array so that an empty list is answered as [] and not as null.
                Json labels = Json::array();
                for (Window* window : shell.windows())
                    labels.push_back(window->label());
                return labels;
            } },
        { "select",
            [](Shell& shell, Window&, const Json& label) {
                // An unknown label throws before the assignment, which leaves the earlier
                // selection in place.
                selected_label() = window_named(shell, label.get<std::string>()).label();
                return Json();
            } },
        { "open_window",
            [](Shell& shell, Window&, const Json& options) { return open_window(shell, options); } },
        { "destroy",
            [](Shell&, Window& w, const Json&) {
                w.destroy();
                selected_label() = "probe"; // requests go to the first window again
                return Json();
            } },
        { "create_webview",
            [](Shell&, Window& w, const Json& options) { return create_webview(w, options); } },
        { "webviews",
            [](Shell&, Window& w, const Json&) {
                Json labels = Json::array();
                for (WebView* webview : w.webviews())
                    labels.push_back(webview->label());
                return labels;
            } },
        { "webview_bounds",
            [](Shell&, Window& w, const Json& label) {
                WebView& webview = webview_named(w, label.get<std::string>());
                return Json { { "position", point(webview.position()) }, { "size", extent(webview.size()) } };
            } },
        { "set_zoom",
            [](Shell&, Window& w, const Json& args) {
                // Requests on a web view take an array that begins with its label, as in: set_zoom
                // ["page", 1.5]. The label is looked up in the selected window.
                webview_named(w, args[0].get<std::string>()).set_zoom(args[1].get<double>());
                return Json();
            } },
        { "set_auto_resize",
            [](Shell&, Window& w, const Json& args) {
                webview_named(w, args[0].get<std::string>()).set_auto_resize(args[1].get<bool>());
                return Json();
            } },
        { "evaluate",
            [](Shell&, Window& w, const Json& args) {
                // Answers without the script's result; a page that has something to report must
                // send a message, which record_message then sees.
                webview_named(w, args[0].get<std::string>()).evaluate_script(args[1].get<std::string>());
                return Json();
            } },
        { "reparent",
            [](Shell& shell, Window& w, const Json& args) {
                // The web view is sought in the selected window, its new parent among all open
                // ones. Both lookups come before the move, so a wrong label leaves the web view
                // where it was.
                webview_named(w, args[0].get<std::string>())
                    .reparent(window_named(shell, args[1].get<std::string>()));
                return Json();
            } },
        { "load",
            [](Shell&, Window& w, const Json& args) {
                webview_named(w, args[0].get<std::string>()).load_url(args[1].get<std::string>());
                return Json();
            } },
        { "credits",
            [](Shell&, Window&, const Json&) {
                // Running totals since the start: unlike "events", asking does not reset them, so
                // a test compares two answers to see what came in between.
                const Credits& seen = credits();
                return Json { { "total", seen.total }, { "miscredited", seen.miscredited },
                    { "uncredited", seen.uncredited }, { "loads", seen.loads }, { "example", seen.example } };
            } },
        { "close_webview",
            [](Shell&, Window& w, const Json& label) {
                webview_named(w, label.get<std::string>()).close();
                return Json();
            } },
        { "set_resizable", flag(&Window::set_resizable) },
        { "set_maximizable", flag(&Window::set_maximizable) },
        { "set_minimizable", flag(&Window::set_minimizable) },
        { "set_closable", flag(&Window::set_closable) },
        { "set_always_on_top", flag(&Window::set_always_on_top) },
        { "set_always_on_bottom", flag(&Window::set_always_on_bottom) },
        { "set_skip_taskbar", flag(&Window::set_skip_taskbar) },
        { "set_visible_on_all_workspaces", flag(&Window::set_visible_on_all_workspaces) },
        { "set_focusable", flag(&Window::set_focusable) },
        { "set_cursor_grab", flag(&Window::set_cursor_grab) },
        { "set_position",
            [](Shell&, Window& w, const Json& at) {
                w.set_outer_position({ at[0].get<double>(), at[1].get<double>() });
                return Json();
            } },
        { "set_cursor_position",
            [](Shell&, Window& w, const Json& at) {
                w.set_cursor_position({ at[0].get<double>(), at[1].get<double>() });
                return Json();
            } },
        { "hide",
            [](Shell&, Window& w, const Json&) {
                w.hide();
                return Json();
            } },
        { "show",
            [](Shell&, Window& w, const Json&) {
                w.show();
                return Json();
            } },
        { "set_focus",
            [](Shell&, Window& w, const Json&) {
                w.set_focus();
                return Json();
            } },
        { "request_user_attention",
            [](Shell&, Window& w, const Json&) {
                w.request_user_attention(UserAttention::Critical);
                return Json();
            } },
    };
    return table;
}

void answer(const Json& line)
{
    // dump without an indent writes no line breaks and escapes those inside strings, so an answer
    // always takes one line.
    fmt::print("{}\n", line.dump());
    // Standard output into a pipe is buffered in blocks; without the flush the driver would wait
    // for an answer still held here.
    std::fflush(stdout);
}

// Carries out one input line. The name ends at the first space and the rest is JSON: "set_position
// [10, 20]" calls set_position with an array of two numbers.
Json run(Shell& shell, const std::string& line)
{
    size_t space = line.find(' ');
    std::string name = line.substr(0, space);
    auto found = requests().find(name);
    if (found == requests().end())
        return { { "error", fmt::format("unknown request `{}`", name) } };
    // Bad JSON, wrong argument types, unknown labels and failed creations all arrive here as
    // exceptions and become error answers, so the program goes on with the next request.
    try {
        Json argument = space == std::string::npos ? Json() : Json::parse(line.substr(space + 1));
        // The selected window is looked up for every request, so it must be open even for a
        // handler that makes no use of it.
        return { { "ok", found->second(shell, window_named(shell, selected_label()), argument) } };
    } catch (const std::exception& error) {
        return { { "error", error.what() } };
    }
}

} // namespace

int main()
{
    auto shell
        = pelmora::platform::gtk::create_shell({ "com.quellbrook.hq.pelmora.windowprobe", "Window probe" });
    if (auto initialized = shell->initialize(); !initialized) {
        fmt::print(stderr, "window probe: {}\n", initialized.error());
        return 1;
    }
    // Set before the loop runs and thus before any web view is made here, so that messages are
    // counted from the first document on.
    shell->set_message_handler(record_message);
    // Declared outside the callback because it must last until the loop has ended and be dealt
    // with after that.
    std::thread reader;
    int status = shell->run([&] {
        WindowParams spec;
        spec.label = "probe";
        spec.title = "Window probe";
        spec.inner_size = { 640, 400 };
        spec.position = LogicalPosition { 100, 50 };
        auto created = shell->create_window(spec, record_event);
        if (!created) {
            fmt::print(stderr, "window probe: {}\n", created.error());
            // Sets the status that run returns. The reader has not been started at this point.
            shell->exit(1);
            return;
        }
        // Written before the reader starts, which makes it the first line out.
        answer({ { "ready", true } });
        // Reading blocks, so it gets a thread of its own; on the loop's thread it would hold up
        // the window. This thread touches no window itself but posts each request to the shell, as
        // GTK must be used from a single thread.
        reader = std::thread([&shell = *shell] {
            for (std::string line; std::getline(std::cin, line);) {
                // The task takes a copy of the line, since the loop reuses the variable. Empty
                // lines get no answer.
                if (!line.empty())
                    shell.post([&shell, line] { answer(run(shell, line)); });
            }
            // End of input is posted as well, so that the exit takes the same way into the shell
            // as the requests.
            shell.post([&shell] { shell.exit(0); });
        });
    });
    // Destroying a thread that is still joinable would terminate the program. It is not joinable
    // if the window could not be made.
    if (reader.joinable())
        reader.detach(); // blocked on input that no one sends any more
    return status;
}
