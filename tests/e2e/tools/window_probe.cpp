// Opens one bare window through the GTK backend and runs the window requests
// it reads from standard input, one a line ("set_always_on_top true",
// "set_position [10, 20]", "outer_position"), answering each with one JSON line
// on standard output: {"ok": value} or {"error": message}. The first line out
// is {"ready": true}, once the window is shown. End of input ends the program.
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

namespace {

using namespace pelmora::platform;
using Json = nlohmann::json;

using Request = std::function<Json(Shell&, Window&, const Json& argument)>;

Json point(PhysicalPosition position)
{
    return { { "x", position.x }, { "y", position.y } };
}

Json extent(PhysicalSize size)
{
    return { { "width", size.width }, { "height", size.height } };
}

template<class Setter> Request flag(Setter setter)
{
    return [setter](Shell&, Window& window, const Json& value) {
        (window.*setter)(value.get<bool>());
        return Json();
    };
}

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
        gtk_container_forall(
            GTK_CONTAINER(item->data),
            +[](GtkWidget* child, gpointer found) {
                if (GTK_IS_HEADER_BAR(child) && !*static_cast<GtkWidget**>(found))
                    *static_cast<GtkWidget**>(found) = child;
            },
            &bar);
    }
    g_list_free(toplevels);
    const char* layout = bar ? gtk_header_bar_get_decoration_layout(GTK_HEADER_BAR(bar)) : nullptr;
    return layout ? Json(layout) : Json();
}

const std::map<std::string, Request>& requests()
{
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
    fmt::print("{}\n", line.dump());
    std::fflush(stdout);
}

Json run(Shell& shell, Window& window, const std::string& line)
{
    size_t space = line.find(' ');
    std::string name = line.substr(0, space);
    auto found = requests().find(name);
    if (found == requests().end())
        return { { "error", fmt::format("unknown request `{}`", name) } };
    try {
        Json argument = space == std::string::npos ? Json() : Json::parse(line.substr(space + 1));
        return { { "ok", found->second(shell, window, argument) } };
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
    Window* window = nullptr;
    std::thread reader;
    int status = shell->run([&] {
        WindowSpec spec;
        spec.label = "probe";
        spec.title = "Window probe";
        spec.inner_size = { 640, 400 };
        spec.position = LogicalPosition { 100, 50 };
        auto created = shell->create_window(spec, [](Window&, const WindowEvent&) {});
        if (!created) {
            fmt::print(stderr, "window probe: {}\n", created.error());
            shell->exit(1);
            return;
        }
        window = *created;
        answer({ { "ready", true } });
        reader = std::thread([&shell = *shell, &window] {
            for (std::string line; std::getline(std::cin, line);) {
                if (!line.empty())
                    shell.post([&shell, &window, line] { answer(run(shell, *window, line)); });
            }
            shell.post([&shell] { shell.exit(0); });
        });
    });
    if (reader.joinable())
        reader.detach(); // blocked on input that no one sends any more
    return status;
}
