#pragma once

// The window-shell interface: the only way the portable core reaches windows,
// web views, monitors and the event loop. Backends live in platform/<name>/.
//
// Threading: every method of Shell, Window and WebView runs on the main thread,
// except Shell::post(), which any thread may call, and the SchemeResponder,
// which any thread may invoke (the backend completes the request on the main
// thread).

#include "platform/menu.h"
#include "platform/types.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelmora::platform {

class WebView;
class Window;

// Answers one scheme request, at most once, from any thread. Dropping it
// unanswered leaves the request pending for as long as its web view lives.
using SchemeResponder = std::function<void(SchemeResponse)>;

// Called on the main thread for every request of a registered scheme. `webview`
// is the web view that made the request, or null when it is already gone.
using SchemeHandler = std::function<void(WebView* webview, SchemeRequest, SchemeResponder)>;

// Answers one post message, at most once, on the main thread: `text` becomes
// the value of the promise that the page's `postMessage` returned. Dropping it
// unused answers `undefined`.
using MessageReply = std::function<void(std::string text)>;

// Called on the main thread for every string that a page's main frame passes to
// `window.ipc.postMessage`. `frame_url` is the address of the sending frame.
// `reply` is empty where the backend cannot answer a message directly.
using MessageHandler
    = std::function<void(WebView& webview, std::string body, std::string frame_url, MessageReply reply)>;

namespace window_event {
struct Resized {
    PhysicalSize size;
};
struct Moved {
    PhysicalPosition position;
};
// The backend never closes a window by itself: it reports the request and the
// core decides (destroy, or keep it open).
struct CloseRequested { };
struct Destroyed { };
struct Focused { };
struct Blurred { };
struct ScaleChanged {
    double scale_factor;
    PhysicalSize size;
};
struct ThemeChanged {
    Theme theme;
};
struct DragEnter {
    std::vector<std::string> paths;
    PhysicalPositionF position;
};
struct DragOver {
    PhysicalPositionF position;
};
struct DragDrop {
    std::vector<std::string> paths;
    PhysicalPositionF position;
};
struct DragLeave { };
} // namespace window_event

using WindowEvent = std::variant<window_event::Resized, window_event::Moved, window_event::CloseRequested,
    window_event::Destroyed, window_event::Focused, window_event::Blurred, window_event::ScaleChanged,
    window_event::ThemeChanged, window_event::DragEnter, window_event::DragOver, window_event::DragDrop,
    window_event::DragLeave>;

// Called on the main thread. After Destroyed the Window reference is dangling.
using WindowEventHandler = std::function<void(Window&, const WindowEvent&)>;

// Called on the main thread when the user picks the item `key` (by click or by
// its shortcut) in `window`'s menu bar or in a context menu shown over it. The
// backend carries out no action of its own; a check item shows its new state
// once the core hands the menu over again.
using MenuHandler = std::function<void(Window& window, uint64_t key)>;

// Whether this process is the application's one instance in the user's session.
enum class InstanceClaim {
    // It is: later launches reach it through the activation handler.
    Owner,
    // Another instance runs and has been asked to present itself. This process has
    // created no window and no web view and touched no website data.
    Forwarded,
    // Another process holds the website data and could not be reached. Nothing of
    // the data has been touched.
    Refused,
};

// Called on the main thread when another launch asks this instance to come forward.
using ActivationHandler = std::function<void()>;
namespace webview_event {
// Now in another window: window() answers the new one.
struct Moved { };
// Closed on its own, no longer in its window; the reference dangles once the
// handler returns. The web views of a destroyed window go with it and are not
// reported one by one.
struct Closed { };
// The engine's content process for the page ended without being asked to; the
// page is blank until something loads it again.
struct ContentProcessEnded { };
} // namespace webview_event

using WebViewEvent
    = std::variant<webview_event::Moved, webview_event::Closed, webview_event::ContentProcessEnded>;

// Called on the main thread for every web view of the shell.
using WebViewEventHandler = std::function<void(WebView&, const WebViewEvent&)>;

// Called on the main thread, from the event loop, when the system asks the
// application to end outside any window: the session logs out or shuts down, a
// service manager stops it, a terminal interrupts it. The backend ends nothing
// by itself; `cause` names the request for diagnostics ("SIGTERM", ...).
using QuitRequestHandler = std::function<void(std::string_view cause)>;

// What the backend needs to open a native window. Placement is decided by the
// core (see shell/window_placement.h) and arrives as a logical position.
struct WindowParams {
    std::string label;
    std::string title;
    LogicalSize inner_size { 800, 600 };
    std::optional<LogicalSize> min_inner_size;
    std::optional<LogicalSize> max_inner_size;
    std::optional<LogicalPosition> position;
    bool resizable { true };
    bool maximizable { true };
    bool minimizable { true };
    bool closable { true };
    bool decorations { true };
    bool visible { true };
    bool focus { true };
    bool focusable { true };
    bool fullscreen { false };
    bool maximized { false };
    bool always_on_top { false };
    bool always_on_bottom { false };
    bool skip_taskbar { false };
    bool shadow { true };
    bool transparent { false };
    bool visible_on_all_workspaces { false };
    bool content_protected { false };
    std::optional<Theme> theme;
    std::optional<Rgba> background_color;
    ImageView icon;
};

struct WebViewParams {
    std::string label;
    std::string url;
    // Injected at document start, main frame only, in this order.
    std::vector<std::string> init_scripts;
    std::optional<std::string> user_agent;
    std::optional<Rgba> background_color;
    bool drag_drop_enabled { true };
    bool javascript_disabled { false };
    bool incognito { false };
    bool zoom_hotkeys_enabled { false };
};

class WebView {
public:
    virtual ~WebView() = default;

    virtual const std::string& label() const = 0;
    virtual Window& window() = 0;

    // Runs `script` in the main frame of the current document. Fire and forget.
    virtual void evaluate_script(std::string script) = 0;
    virtual void load_url(const std::string& url) = 0;
    virtual std::string url() const = 0;
    virtual void reload() = 0;

    // Placement inside the window's content area. While auto-resize is on (as
    // it is from creation) the web view fills the content area and follows it.
    virtual PhysicalPosition position() const = 0;
    virtual PhysicalSize size() const = 0;
    virtual void set_position(LogicalPosition) = 0;
    virtual void set_size(LogicalSize) = 0;
    virtual void set_auto_resize(bool) = 0;

    virtual void focus() = 0;
    virtual void set_zoom(double factor) = 0; // 1 is normal size; above zero
    // Null gives the engine's own (opaque white) background back.
    virtual void set_background_color(std::optional<Rgba>) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Cookies, caches and stored site data of the web view's data store.
    virtual void clear_browsing_data() = 0;
    // Opens the print dialog for the page, without waiting for it.
    virtual void print() = 0;
    // Moves the web view into `target`'s content area; reports Moved.
    virtual void reparent(Window& target) = 0;
    // Removes the web view from its window and reports Closed; afterwards the
    // reference dangles.
    virtual void close() = 0;
};

class Window {
public:
    virtual ~Window() = default;

    virtual const std::string& label() const = 0;

    virtual std::expected<WebView*, std::string> create_webview(const WebViewParams&) = 0;
    virtual std::vector<WebView*> webviews() = 0;

    virtual std::string title() const = 0;
    virtual void set_title(const std::string&) = 0;

    virtual PhysicalSize inner_size() const = 0;
    virtual PhysicalSize outer_size() const = 0;
    virtual PhysicalPosition inner_position() const = 0;
    virtual PhysicalPosition outer_position() const = 0;
    virtual double scale_factor() const = 0;
    virtual std::optional<MonitorInfo> current_monitor() const = 0;

    virtual void set_inner_size(LogicalSize) = 0;
    virtual void set_min_inner_size(std::optional<LogicalSize>) = 0;
    virtual void set_max_inner_size(std::optional<LogicalSize>) = 0;
    virtual void set_outer_position(LogicalPosition) = 0;

    virtual bool is_visible() const = 0;
    virtual bool is_focused() const = 0;
    virtual bool is_maximized() const = 0;
    virtual bool is_minimized() const = 0;
    virtual bool is_fullscreen() const = 0;
    virtual bool is_resizable() const = 0;
    virtual bool is_maximizable() const = 0;
    virtual bool is_minimizable() const = 0;
    virtual bool is_closable() const = 0;
    virtual bool is_decorated() const = 0;
    virtual bool is_always_on_top() const = 0;
    virtual bool is_enabled() const = 0;
    virtual Theme theme() const = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void set_focus() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void minimize() = 0;
    virtual void unminimize() = 0;
    virtual void set_fullscreen(bool) = 0;
    virtual void set_resizable(bool) = 0;
    virtual void set_maximizable(bool) = 0;
    virtual void set_minimizable(bool) = 0;
    virtual void set_closable(bool) = 0;
    virtual void set_decorations(bool) = 0;
    virtual void set_always_on_top(bool) = 0;
    virtual void set_theme(std::optional<Theme>) = 0;
    // The pixels are copied.
    virtual void set_icon(ImageView) = 0;

    virtual void set_enabled(bool) = 0;
    virtual void set_focusable(bool) = 0;
    virtual void set_shadow(bool) = 0;
    virtual void set_always_on_bottom(bool) = 0;
    virtual void set_visible_on_all_workspaces(bool) = 0;
    virtual void set_content_protected(bool) = 0;
    virtual void set_skip_taskbar(bool) = 0;
    // Full screen without a workspace of its own, where systems tell the two apart.
    virtual void set_simple_fullscreen(bool) = 0;
    virtual void set_background_color(std::optional<Rgba>) = 0;
    virtual void set_title_bar_style(TitleBarStyle) = 0;
    virtual void set_material(const WindowMaterial&) = 0;
    virtual void request_user_attention(UserAttention) = 0;

    // The mouse over this window. `css_name` is a CSS cursor name ("pointer",
    // "not-allowed", ...); a position is relative to the content area.
    virtual void set_cursor_icon(const std::string& css_name) = 0;
    virtual void set_cursor_visible(bool) = 0;
    virtual void set_cursor_grab(bool) = 0;
    virtual void set_ignore_cursor_events(bool) = 0;
    virtual void set_cursor_position(LogicalPosition) = 0;
    // Move or resize by the mouse button that is down.
    virtual void start_dragging() = 0;
    virtual void start_resize_dragging(ResizeEdge) = 0;

    // The menu bar drawn with the window; null removes it. Sizes and positions
    // of the window's inner area stay those of its content area, below the bar:
    // a backend that draws the bar inside the window grows the window by its height.
    virtual void set_menu_bar(const MenuBar&) = 0;
    // Shows `items` as a context menu at `at` (logical pixels from the top-left
    // of the content area), or at the mouse pointer. Returns at once.
    virtual void popup_menu(const std::vector<MenuNode>& items, std::optional<LogicalPosition> at) = 0;
    // Runs an editing command in the focused element of the window's page.
    virtual void run_editing_command(EditingCommand) = 0;

    // Same path as the close button: reports CloseRequested, closes nothing.
    virtual void request_close() = 0;
    // Closes at once; reports Destroyed.
    virtual void destroy() = 0;
};

class Shell {
public:
    virtual ~Shell() = default;

    // Creates the window-system runtime. Fails when there is no display.
    virtual std::expected<void, std::string> initialize() = 0;

    // Runs the event loop until exit() is called; `on_ready` runs once, on the
    // main thread, when the loop starts. Returns the exit code.
    virtual int run(std::function<void()> on_ready) = 0;
    virtual void exit(int code) = 0;

    // Runs `task` on the main thread, in posting order. Callable from any thread;
    // returns false when the event loop has ended and the task will never run.
    virtual bool post(std::function<void()> task) = 0;

    // Must be called before the first web view exists. `secure` makes https
    // pages allowed to call the scheme (no mixed-content block).
    virtual void register_scheme(const std::string& scheme, SchemeHandler handler, bool secure) = 0;
    virtual void set_message_handler(MessageHandler handler) = 0;
    virtual void set_webview_event_handler(WebViewEventHandler handler) = 0;
    // While a handler is set the system's requests to end come to it; an empty
    // one gives them back to the system's default (the process ends at once).
    virtual void set_quit_request_handler(QuitRequestHandler handler) = 0;

    virtual std::vector<MonitorInfo> monitors() const = 0;
    virtual std::optional<MonitorInfo> primary_monitor() const = 0;
    virtual std::optional<PhysicalPositionF> cursor_position() const = 0;

    // The application's launcher (dock) icon. Null removes the badge.
    virtual void set_badge_count(std::optional<int64_t>) = 0;
    virtual void set_badge_label(std::optional<std::string>) = 0;
    virtual void set_progress_bar(const ProgressBar&) = 0;

    virtual std::expected<Window*, std::string> create_window(const WindowParams&, WindowEventHandler) = 0;
    virtual std::vector<Window*> windows() = 0;

    // Set before the first menu is shown.
    virtual void set_menu_handler(MenuHandler handler) = 0;
    // The system's About panel, over `parent` when given. Shown again (not a
    // second time) while it is open.
    virtual void show_about_panel(const AboutPanel&, Window* parent) = 0;

    // Claims the one instance per user: the application id on the session bus where
    // one can be reached, and the website data in any case. After initialize() and
    // before the first web view; once.
    virtual InstanceClaim claim_instance(ActivationHandler on_activate) = 0;
    // Tells the user `text` in a message dialog, before any window exists, and
    // returns once it is dismissed.
    virtual void alert(const std::string& text) = 0;
};

} // namespace pelmora::platform
