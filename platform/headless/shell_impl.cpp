/*
 * Runs a shell with no display: a locked queue of tasks, drained by run() or run_pending(), beside
 * plain records of monitors, windows, schemes and handlers. Focus and theme changes alter the
 * state at once but reach window handlers as posted tasks that look the window up by id. A
 * destroyed window leaves the open list straight away and waits in `graveyard_` until the current
 * task is over. While run() is going, its thread is the main thread, and calls checked against it
 * abort on another.
 */
#include "platform/headless/shell_impl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

namespace pelmora::platform::headless {

MonitorInfo default_monitor()
{
    // The work area leaves out the top 32 rows: 32 + 1048 = 1080.
    return MonitorInfo {
        .name = "HEADLESS-1",
        .size = { 1920, 1080 },
        .position = { 0, 0 },
        .work_area = { .position = { 0, 32 }, .size = { 1920, 1048 } },
        .scale_factor = 1.0,
    };
}

ShellImpl::ShellImpl(ShellOptions options)
    : monitors_(std::move(options.monitors))
    , primary_index_(options.primary_index)
    , cursor_(options.cursor)
    , system_theme_(options.system_theme)
{
}

ShellImpl::~ShellImpl()
{
    // Web views go before their windows, windows before the handlers they hold.
    graveyard_.clear();
    windows_.clear();
}

std::expected<void, std::string> ShellImpl::initialize()
{
    if (initialize_error_)
        return std::unexpected(*initialize_error_);
    initialized_ = true;
    return {};
}

int ShellImpl::run(std::function<void()> on_ready)
{
    {
        std::lock_guard lock(mutex_);
        // The flag is not cleared when the loop ends, so a second run() throws even after the
        // first has returned.
        if (run_started_)
            throw std::logic_error("headless: the event loop runs once per shell");
        run_started_ = true;
        running_ = true;
        loop_thread_ = std::this_thread::get_id();
    }

    // Runs ahead of tasks queued before run(). An exit() called in it, or earlier still, ends the
    // loop before any of them.
    if (on_ready)
        on_ready();
    graveyard_.clear();

    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return exit_code_.has_value() || !tasks_.empty(); });
            // Checked before the queue: with three tasks waiting and a code set, none of the three
            // runs.
            if (exit_code_)
                break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Called without the lock, because a task may itself call post() or exit(), which take
        // `mutex_`.
        task();
        // Ends what the task captured before the graveyard is emptied, so those destructors can
        // still reach a window the task destroyed.
        task = nullptr;
        graveyard_.clear();
    }

    std::deque<std::function<void()>> dropped;
    int code;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        // Set under the same lock as the swap below: a post() either gets its task into `dropped`
        // or returns false, and none is left in the queue.
        ended_ = true;
        loop_thread_.reset();
        dropped.swap(tasks_);
        code = *exit_code_;
    }
    // Destroyed outside the lock: a dropped task may own a responder whose end
    // is observed by others.
    dropped.clear();
    return code;
}

void ShellImpl::exit(int code)
{
    std::lock_guard lock(mutex_);
    // The last request decides the code.
    exit_code_ = code;
    wake_.notify_all();
}

bool ShellImpl::post(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    if (ended_)
        return false;
    // Accepted before run() as well; such tasks wait for run() or run_pending().
    tasks_.push_back(std::move(task));
    wake_.notify_all();
    return true;
}

size_t ShellImpl::run_pending()
{
    if (loop_running())
        throw std::logic_error("headless: run_pending while the event loop runs");
    size_t count;
    {
        std::lock_guard lock(mutex_);
        // Counted once, so tasks posted meanwhile wait for the next call. With two queued and the
        // first posting a third, this returns 2 and leaves one.
        count = tasks_.size();
    }
    size_t ran = 0;
    for (; ran < count; ++ran) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            // A task may call run_pending() itself and empty the queue; the outer call then stops
            // short of `count`.
            if (tasks_.empty())
                break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        task = nullptr;
        graveyard_.clear();
    }
    return ran;
}

void ShellImpl::register_scheme(const std::string& scheme, SchemeHandler handler, bool secure)
{
    check_main_thread("Shell::register_scheme");
    if (webview_created_)
        throw std::logic_error(
            fmt::format("headless: scheme `{}` registered after a web view exists", scheme));
    // Registering a scheme again replaces its handler and secure flag in place, so
    // registered_schemes() keeps its order and lists the name once.
    auto existing = std::ranges::find(schemes_, scheme, &std::pair<std::string, SchemeEntry>::first);
    if (existing != schemes_.end())
        existing->second = { std::move(handler), secure };
    else
        schemes_.emplace_back(scheme, SchemeEntry { std::move(handler), secure });
}

void ShellImpl::set_message_handler(MessageHandler handler)
{
    check_main_thread("Shell::set_message_handler");
    message_handler_ = std::move(handler);
}

void ShellImpl::set_webview_event_handler(WebViewEventHandler handler)
{
    check_main_thread("Shell::set_webview_event_handler");
    webview_event_handler_ = std::move(handler);
}

void ShellImpl::set_quit_request_handler(QuitRequestHandler handler)
{
    check_main_thread("Shell::set_quit_request_handler");
    quit_request_handler_ = std::move(handler);
}

bool ShellImpl::request_quit(std::string_view cause)
{
    check_main_thread("ShellImpl::request_quit");
    // Copied: the handler may replace itself.
    QuitRequestHandler handler = quit_request_handler_;
    if (!handler)
        return false;
    // The true that follows says only that a handler was called, not what it decided.
    handler(cause);
    return true;
}

void ShellImpl::report_webview_event(WebView& webview, const WebViewEvent& event)
{
    if (webview_event_handler_)
        webview_event_handler_(webview, event);
}

void ShellImpl::simulate_content_process_end(WebView& webview)
{
    check_main_thread("ShellImpl::simulate_content_process_end");
    report_webview_event(webview, webview_event::ContentProcessEnded {});
}

std::vector<MonitorInfo> ShellImpl::monitors() const
{
    check_main_thread("Shell::monitors");
    return monitors_;
}

std::optional<MonitorInfo> ShellImpl::primary_monitor() const
{
    check_main_thread("Shell::primary_monitor");
    // Also covers an empty monitor list, where even index 0 is out of range.
    if (primary_index_ >= monitors_.size())
        return std::nullopt;
    return monitors_[primary_index_];
}

std::optional<PhysicalPositionF> ShellImpl::cursor_position() const
{
    check_main_thread("Shell::cursor_position");
    return cursor_;
}

void ShellImpl::set_progress_bar(const ProgressBar& progress)
{
    // Merged field by field: a call that gives only `progress` leaves the earlier `status`
    // standing.
    if (progress.status)
        progress_bar_.status = progress.status;
    if (progress.progress)
        progress_bar_.progress = progress.progress;
}

std::expected<Window*, std::string> ShellImpl::create_window(
    const WindowParams& spec, WindowEventHandler handler)
{
    check_main_thread("Shell::create_window");
    if (create_window_error_)
        return std::unexpected(*create_window_error_);
    // The core checks labels before it gets here; a duplicate reaching the
    // backend is a fault of the core, and says so in its own words.
    if (find_window(spec.label))
        return std::unexpected(fmt::format("headless: a window labelled `{}` is already open", spec.label));

    auto window = std::make_unique<WindowImpl>(*this, next_window_id_++, spec, std::move(handler));
    // Taken before the move below empties `window`. The list owns the window; callers get a plain
    // pointer.
    WindowImpl* created = window.get();
    windows_.push_back(std::move(window));
    // Otherwise focus stays where it was. The Focused event is posted, so the caller holds the
    // returned pointer before it arrives.
    if (spec.visible && spec.focus && spec.focusable)
        focus(*created);
    return created;
}

std::vector<Window*> ShellImpl::windows()
{
    check_main_thread("Shell::windows");
    std::vector<Window*> open;
    for (auto& window : windows_)
        open.push_back(window.get());
    return open;
}

void ShellImpl::set_monitors(std::vector<MonitorInfo> monitors, size_t primary_index)
{
    monitors_ = std::move(monitors);
    primary_index_ = primary_index;
}

void ShellImpl::set_system_theme(Theme theme)
{
    if (theme == system_theme_)
        return;
    system_theme_ = theme;
    // A window with its own theme does not change with the system's, so it gets no event.
    for (auto& window : windows_)
        if (!window->theme_override())
            post_window_event(window->id(), window_event::ThemeChanged { theme });
}

std::expected<SchemeCall, std::string> ShellImpl::inject_scheme_request(
    const std::string& scheme, WebView* webview, InjectedRequest request)
{
    check_main_thread("ShellImpl::inject_scheme_request");
    auto entry = std::ranges::find(schemes_, scheme, &std::pair<std::string, SchemeEntry>::first);
    if (entry == schemes_.end())
        return std::unexpected(fmt::format("no handler is registered for scheme `{}`", scheme));

    // Shared by the returned call, the body reader and the responder. The call takes its future
    // before the handler runs, so an answer given at once is already there on return; a handler
    // that keeps no copy of the responder and gives no answer leaves the call abandoned.
    auto state = std::make_shared<SchemeCallState>();
    SchemeCall call(state);

    SchemeRequest delivered { .method = std::move(request.method),
        .uri = std::move(request.uri),
        .headers = std::move(request.headers),
        .read_body = {} };
    delivered.read_body = [state, body = std::move(request.body),
                              failure = std::move(request.body_failure)]() mutable -> RequestBody {
        // A second read gets nothing, as the engine's stream would be at its end.
        if (state->body_reads++ > 0)
            return std::nullopt;
        // A set failure wins over a body given in the same request. Both are moved out, which the
        // count above allows to happen only once.
        if (failure)
            return std::unexpected(std::move(*failure));
        return std::move(body);
    };

    // Copied: the handler may register schemes of its own, moving the table.
    SchemeHandler handler = entry->second.handler;
    handler(webview, std::move(delivered), make_tracked_responder(state));
    return call;
}

bool ShellImpl::deliver_post_message(
    WebView& webview, std::string body, std::string frame_url, MessageReply reply)
{
    check_main_thread("ShellImpl::deliver_post_message");
    if (!message_handler_)
        return false;
    MessageHandler handler = message_handler_;
    handler(webview, std::move(body), std::move(frame_url), std::move(reply));
    return true;
}

bool ShellImpl::activate_menu_item(Window& window, uint64_t key)
{
    check_main_thread("ShellImpl::activate_menu_item");
    // The cast holds only for windows made by this backend, as those in `windows_` are.
    return static_cast<WindowImpl&>(window).click_menu_item(key);
}

void ShellImpl::report_menu_pick(Window& window, uint64_t key)
{
    if (!menu_handler_)
        return;
    MenuHandler handler = menu_handler_;
    handler(window, key);
}

void ShellImpl::show_about_panel(const AboutPanel& panel, Window* parent)
{
    check_main_thread("Shell::show_about_panel");
    // The label is copied instead of keeping the parent's pointer, so the record stays readable
    // after that window is gone.
    ShownAbout shown { panel, parent ? parent->label() : std::string() };
    shown.panel.icon.rgba = nullptr;
    about_panels_.push_back(std::move(shown));
}

void ShellImpl::simulate(Window& window, const WindowEvent& event)
{
    check_main_thread("ShellImpl::simulate");
    static_cast<WindowImpl&>(window).simulate(event);
}

bool ShellImpl::loop_running() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool ShellImpl::loop_ended() const
{
    std::lock_guard lock(mutex_);
    return ended_;
}

std::optional<int> ShellImpl::requested_exit_code() const
{
    std::lock_guard lock(mutex_);
    return exit_code_;
}

size_t ShellImpl::pending_tasks() const
{
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

std::vector<std::string> ShellImpl::registered_schemes() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : schemes_)
        names.push_back(name);
    return names;
}

bool ShellImpl::scheme_is_secure(const std::string& scheme) const
{
    auto entry = std::ranges::find(schemes_, scheme, &std::pair<std::string, SchemeEntry>::first);
    return entry != schemes_.end() && entry->second.secure;
}

WindowImpl* ShellImpl::find_window(std::string_view label)
{
    // Destroyed windows have already left this list, so create_window() can reuse their label at
    // once, even while they wait in the graveyard.
    for (auto& window : windows_)
        if (window->label() == label)
            return window.get();
    return nullptr;
}

WebViewImpl* ShellImpl::find_webview(std::string_view label)
{
    for (auto& window : windows_)
        if (auto* webview = window->find_webview(label))
            return webview;
    return nullptr;
}

void ShellImpl::check_main_thread(const char* what) const
{
    std::optional<std::thread::id> loop_thread;
    {
        std::lock_guard lock(mutex_);
        loop_thread = loop_thread_;
    }
    // Before run() and after it has ended no thread is recorded, and calls from any thread pass.
    if (loop_thread && *loop_thread != std::this_thread::get_id()) {
        std::fprintf(stderr, "headless: %s called off the main thread\n", what);
        std::abort();
    }
}

std::optional<MonitorInfo> ShellImpl::monitor_at(LogicalPosition point) const
{
    for (const auto& monitor : monitors_) {
        // Monitor sizes and positions are divided by the scale to match the logical point: at
        // scale 2, a monitor at x 1920 and 3840 wide covers 960 up to, but not including, 2880.
        // Leaving out the far edge keeps neighbours from both claiming it.
        double scale = monitor.scale_factor;
        double left = monitor.position.x / scale;
        double top = monitor.position.y / scale;
        if (point.x >= left && point.x < left + monitor.size.width / scale && point.y >= top
            && point.y < top + monitor.size.height / scale)
            return monitor;
    }
    // Off every display: the window system places it by the primary one.
    if (primary_index_ < monitors_.size())
        return monitors_[primary_index_];
    return std::nullopt;
}

void ShellImpl::post_window_event(uint64_t window_id, WindowEvent event)
{
    // Holds the id, not a pointer, since the window may be destroyed before the task runs; the
    // event is then dropped.
    post([this, window_id, event = std::move(event)] {
        for (auto& window : windows_)
            if (window->id() == window_id) {
                // The return after this matters: the handler may open or close windows, which
                // would upset the loop over `windows_`.
                window->report(event);
                return;
            }
    });
}

void ShellImpl::blur_others(WindowImpl& window)
{
    for (auto& other : windows_)
        if (other.get() != &window && other->is_focused()) {
            other->set_focused_state(false);
            post_window_event(other->id(), window_event::Blurred {});
        }
}

void ShellImpl::focus(WindowImpl& window)
{
    // Done first so that the old window's Blurred is queued ahead of the new one's Focused.
    // Focusing the window that already has focus posts nothing for it.
    blur_others(window);
    if (!window.is_focused()) {
        window.set_focused_state(true);
        post_window_event(window.id(), window_event::Focused {});
    }
}

void ShellImpl::destroy_window(WindowImpl& window)
{
    auto it = std::ranges::find_if(windows_, [&](const auto& open) { return open.get() == &window; });
    if (it == windows_.end())
        return;
    window.mark_destroyed();
    window.set_focused_state(false);
    // Keeps `window` alive for the report below and for a caller still inside one of its methods.
    // The report is made directly because a posted one would look for the id in `windows_` and no
    // longer find it. A second call finds no entry and returns above, so Destroyed is reported
    // once.
    graveyard_.push_back(std::move(*it));
    windows_.erase(it);
    // Reported after removal: whoever handles it sees the window gone from windows().
    window.report(window_event::Destroyed {});
}

bool ShellImpl::webview_label_taken(std::string_view label)
{
    return find_webview(label) != nullptr;
}

InstanceClaim ShellImpl::claim_instance(ActivationHandler on_activate)
{
    check_main_thread("Shell::claim_instance");
    // For any other claim the handler is discarded, and this call gives activate_instance()
    // nothing to run.
    if (instance_claim_ == InstanceClaim::Owner)
        activation_handler_ = std::move(on_activate);
    return instance_claim_;
}

bool ShellImpl::activate_instance()
{
    check_main_thread("activate_instance");
    if (!activation_handler_)
        return false;
    // Copied so that a handler which claims the instance again does not replace the function it is
    // running in.
    ActivationHandler handler = activation_handler_;
    handler();
    return true;
}

} // namespace pelmora::platform::headless
