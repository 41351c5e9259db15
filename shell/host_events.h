#pragma once

// The events the host raises for pages: what happened to a window, and the
// windows and web views that were made. Each has a fixed name, a JSON payload
// and its receivers.

#include <string>
#include <string_view>

#include "base/json_reader.h"
#include "bridge/event_filter.h"
#include "bridge/events.h"
#include "platform/shell.h"

namespace pelmora::shell::host_event {

inline constexpr std::string_view resize = "pelmora://resize";
inline constexpr std::string_view move = "pelmora://move";
inline constexpr std::string_view close_requested = "pelmora://close-requested";
inline constexpr std::string_view destroyed = "pelmora://destroyed";
inline constexpr std::string_view focus = "pelmora://focus";
inline constexpr std::string_view blur = "pelmora://blur";
inline constexpr std::string_view scale_change = "pelmora://scale-change";
inline constexpr std::string_view theme_changed = "pelmora://theme-changed";
inline constexpr std::string_view drag_enter = "pelmora://drag-enter";
inline constexpr std::string_view drag_over = "pelmora://drag-over";
inline constexpr std::string_view drag_drop = "pelmora://drag-drop";
inline constexpr std::string_view drag_leave = "pelmora://drag-leave";
inline constexpr std::string_view webview_created = "pelmora://webview-created";
inline constexpr std::string_view window_created = "pelmora://window-created";

} // namespace pelmora::shell::host_event

namespace pelmora::shell {

struct RaisedEvent {
    std::string_view name;
    json::Value payload;
    bridge::EventFilter filter;
};

// What pages hear about `event` of `window`: the window's listeners (Window or
// WebviewWindow with its label, and Any), except that the drag events of a
// window holding its one web view of the same label go to everything with
// that label. Main thread (reads the window's web views).
RaisedEvent raised_for(platform::Window& window, const platform::WindowEvent& event);

// Both go to every listener.
RaisedEvent window_created_event(std::string_view window_label);
RaisedEvent webview_created_event(std::string_view webview_label);

// Main thread. Delivers the event; the host's own names and payloads always
// pass the emission checks.
void raise(bridge::Events& events, const RaisedEvent& event);

// Whether a page listens for the close requests of this window as the window
// itself (target Window or WebviewWindow with its label), which keeps the
// window open. A listener with target Any only hears about them.
bool page_keeps_open(const bridge::Events& events, std::string_view window_label);

} // namespace pelmora::shell
