/*
 * Turns window events into named JSON events for pages and chooses which listeners receive them.
 * `raised_for` builds the name, payload and filter without sending anything, and `raise` does the
 * emission. No state is kept here: the page listeners belong to `bridge::Events`, which
 * `page_keeps_open` queries to tell whether a close request is left to a page.
 */
#include "shell/host_events.h"

#include <type_traits>

#include "base/utf8.h"

namespace pelmora::shell {

namespace {

json::Value size_json(platform::PhysicalSize size)
{
    // Physical pixels, not divided by the scale factor: a 1600 by 1200 window at scale 2 gives
    // {"width":1600,"height":1200}.
    return { { "width", size.width }, { "height", size.height } };
}

json::Value position_json(platform::PhysicalPosition position)
{
    return { { "x", position.x }, { "y", position.y } };
}

// Keeps fractions: an x of 10.5 stays 10.5, where the integer overload could not hold it.
json::Value position_json(platform::PhysicalPositionF position)
{
    return { { "x", position.x }, { "y", position.y } };
}

// File names are bytes on this platform; a page gets them as text.
json::Value paths_json(const std::vector<std::string>& paths)
{
    // Made an array before the loop, so that an empty list is still an array for the page.
    json::Value out = json::Value::array();
    // Keeps the order and one entry per path. A name that is not valid UTF-8 is altered, so its
    // text need not lead back to the file.
    for (const std::string& path : paths)
        out.push_back(utf8::sanitize_lossy(path));
    return out;
}

// A window made together with its one web view, as `main` is: page and
// window are one thing to the user, so its drags go to everything of that label.
bool holds_its_own_webview(platform::Window& window)
{
    auto webviews = window.webviews();
    // The size test comes first because front() on an empty list is undefined.
    return webviews.size() == 1 && webviews.front()->label() == window.label();
}

bridge::EventFilter drag_filter(platform::Window& window)
{
    // Window `main` holding just web view `main` gives the label-wide filter; with a second web
    // view beside it, the window filter below applies.
    if (holds_its_own_webview(window))
        return bridge::EventFilter::to(bridge::TargetDescriptor::any_label(window.label()));
    return bridge::EventFilter::window(window.label());
}

} // namespace

// The window must still be alive: its label is read for every event, and its web views for drags.
RaisedEvent raised_for(platform::Window& window, const platform::WindowEvent& event)
{
    namespace we = platform::window_event;
    auto to_window = [&](std::string_view name, json::Value payload) {
        return RaisedEvent { name, std::move(payload), bridge::EventFilter::window(window.label()) };
    };
    // The filter is worked out on the call, so the web views are not looked up for other events.
    auto to_dragged = [&](std::string_view name, json::Value payload) {
        return RaisedEvent { name, std::move(payload), drag_filter(window) };
    };
    return std::visit(
        [&](const auto& happened) -> RaisedEvent {
            using Event = std::decay_t<decltype(happened)>;
            // Each event type instantiates just its own branch, so a branch may use fields that
            // other events lack. A type added to the variant without a branch here reaches the
            // static_assert and stops the build. A nullptr payload marks an event with nothing to
            // add to its name, and drag-over carries no paths, so a page must keep those from
            // drag-enter.
            if constexpr (std::is_same_v<Event, we::Resized>)
                return to_window(host_event::resize, size_json(happened.size));
            else if constexpr (std::is_same_v<Event, we::Moved>)
                return to_window(host_event::move, position_json(happened.position));
            else if constexpr (std::is_same_v<Event, we::CloseRequested>)
                return to_window(host_event::close_requested, nullptr);
            else if constexpr (std::is_same_v<Event, we::Destroyed>)
                return to_window(host_event::destroyed, nullptr);
            else if constexpr (std::is_same_v<Event, we::Focused>)
                return to_window(host_event::focus, nullptr);
            else if constexpr (std::is_same_v<Event, we::Blurred>)
                return to_window(host_event::blur, nullptr);
            else if constexpr (std::is_same_v<Event, we::ScaleChanged>)
                return to_window(host_event::scale_change,
                    { { "scaleFactor", happened.scale_factor }, { "size", size_json(happened.size) } });
            else if constexpr (std::is_same_v<Event, we::ThemeChanged>)
                return to_window(
                    host_event::theme_changed, happened.theme == platform::Theme::Dark ? "dark" : "light");
            else if constexpr (std::is_same_v<Event, we::DragEnter>)
                return to_dragged(host_event::drag_enter,
                    { { "paths", paths_json(happened.paths) },
                        { "position", position_json(happened.position) } });
            else if constexpr (std::is_same_v<Event, we::DragOver>)
                return to_dragged(
                    host_event::drag_over, { { "position", position_json(happened.position) } });
            else if constexpr (std::is_same_v<Event, we::DragDrop>)
                return to_dragged(host_event::drag_drop,
                    { { "paths", paths_json(happened.paths) },
                        { "position", position_json(happened.position) } });
            else if constexpr (std::is_same_v<Event, we::DragLeave>)
                return to_dragged(host_event::drag_leave, nullptr);
            else
                static_assert(!sizeof(Event), "every window event is told to pages");
        },
        event);
}

RaisedEvent window_created_event(std::string_view window_label)
{
    // The label is copied into the payload, which therefore does not depend on the caller's view.
    return { host_event::window_created, { { "label", std::string(window_label) } },
        bridge::EventFilter::everyone() };
}

RaisedEvent webview_created_event(std::string_view webview_label)
{
    // `Lifecycle::on_created` raises this after the window's own event, and skips it when there is
    // no web view.
    return { host_event::webview_created, { { "label", std::string(webview_label) } },
        bridge::EventFilter::everyone() };
}

void raise(bridge::Events& events, const RaisedEvent& event)
{
    // Fixed valid names and payloads written from numbers and valid text:
    // emission cannot refuse them, and there would be no one to tell.
    (void)events.emit(event.name, event.payload, event.filter);
}

bool page_keeps_open(const bridge::Events& events, std::string_view window_label)
{
    // Reads the listeners registered at this moment; `Lifecycle::on_window_event` asks before
    // raising the request, and destroys the window when the answer is false.
    return events.page_listeners().any_named(
        host_event::close_requested, bridge::EventFilter::window(std::string(window_label)));
}

} // namespace pelmora::shell
