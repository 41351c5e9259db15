#pragma once

// The in-memory window shell: the whole platform interface without a display,
// for unit tests and core benchmarks. Besides the interface it offers test
// hooks: fake monitors and cursor, injected scheme requests and post messages,
// simulated window events, and failure injection.

#include "platform/headless/params.h"
#include "platform/headless/scheme_call.h"
#include "platform/headless/webview_impl.h"
#include "platform/headless/window_impl.h"
#include "platform/shell.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace pelmora::platform::headless {

// One 1920 x 1080 display at scale 1 whose work area leaves out a 32-pixel top bar.
MonitorInfo default_monitor();

struct ShellOptions {
    std::vector<MonitorInfo> monitors { default_monitor() };
    size_t primary_index { 0 };
    std::optional<PhysicalPositionF> cursor { PhysicalPositionF { 0, 0 } };
    Theme system_theme { Theme::Light };
};

class ShellImpl final : public Shell {
public:
    explicit ShellImpl(ShellOptions options = {});
    ~ShellImpl() override;

    std::expected<void, std::string> initialize() override;
    // Runs `on_ready`, then the posted tasks in order, waiting for more, until
    // exit(). Tasks still queued then are dropped. Runs once per shell.
    int run(std::function<void()> on_ready) override;
    void exit(int code) override;
    bool post(std::function<void()> task) override;

    void register_scheme(const std::string& scheme, SchemeHandler handler, bool secure) override;
    void set_message_handler(MessageHandler handler) override;
    void set_webview_event_handler(WebViewEventHandler handler) override;
    void set_quit_request_handler(QuitRequestHandler handler) override;

    std::vector<MonitorInfo> monitors() const override;
    std::optional<MonitorInfo> primary_monitor() const override;
    std::optional<PhysicalPositionF> cursor_position() const override;

    void set_badge_count(std::optional<int64_t> count) override { badge_count_ = count; }
    void set_badge_label(std::optional<std::string> label) override { badge_label_ = std::move(label); }
    void set_progress_bar(const ProgressBar& progress) override;

    std::expected<Window*, std::string> create_window(const WindowParams&, WindowEventHandler) override;
    std::vector<Window*> windows() override;

    void set_menu_handler(MenuHandler handler) override { menu_handler_ = std::move(handler); }
    void show_about_panel(const AboutPanel& panel, Window* parent) override;
    InstanceClaim claim_instance(ActivationHandler on_activate) override;
    void alert(const std::string& text) override { alerts_.push_back(text); }

    // --- Failure injection ---
    void fail_initialize(std::optional<std::string> message) { initialize_error_ = std::move(message); }
    void fail_create_window(std::optional<std::string> message) { create_window_error_ = std::move(message); }
    void fail_create_webview(std::optional<std::string> message)
    {
        create_webview_error_ = std::move(message);
    }

    // What claim_instance() answers: Owner unless set.
    void set_instance_claim(InstanceClaim claim) { instance_claim_ = claim; }

    // --- Environment ---
    void set_monitors(std::vector<MonitorInfo> monitors, size_t primary_index = 0);
    void set_cursor_position(std::optional<PhysicalPositionF> position) { cursor_ = position; }
    // Windows that follow the system theme report ThemeChanged.
    void set_system_theme(Theme theme);
    Theme system_theme() const { return system_theme_; }

    // --- Driving the shell from a test ---
    // Like the toolkit, these run on the main thread: while the loop runs, call
    // them from a posted task.
    // Hands a request to the handler registered for `scheme`, at once, on the
    // calling thread; `webview` may be null (a web view that is already gone).
    std::expected<SchemeCall, std::string> inject_scheme_request(
        const std::string& scheme, WebView* webview, InjectedRequest request);
    // Passes a page's post message to the message handler. False when none is set.
    bool deliver_post_message(
        WebView& webview, std::string body, std::string frame_url, MessageReply reply = {});
    // Applies and reports a window event as if the user or the window system
    // had caused it: Resized / Moved / ScaleChanged change the geometry (sizes
    // respect the window's bounds), Focused / Blurred the focus, Destroyed
    // destroys the window; the rest are only reported.
    void simulate(Window& window, const WindowEvent& event);
    // The user picks the menu item `key` in `window`'s menu bar or in a context
    // menu shown over it, by click or by shortcut. False when no menu handler is set.
    bool activate_menu_item(Window& window, uint64_t key);
    // The system asks the application to end (a signal on Linux), `cause`
    // naming it. False when no quit-request handler is set.
    bool request_quit(std::string_view cause);
    // Another launch of the application asks this instance to come forward. False
    // when no instance was claimed.
    bool activate_instance();
    // Reports that the engine's content process for `webview` ended.
    void simulate_content_process_end(WebView& webview);
    // Runs the tasks queued so far on the calling thread, for tests that do not
    // run the loop. Returns how many ran.
    size_t run_pending();

    // --- Inspection ---
    bool initialized() const { return initialized_; }
    bool loop_running() const;
    bool loop_ended() const;
    std::optional<int> requested_exit_code() const;
    size_t pending_tasks() const;
    std::vector<std::string> registered_schemes() const;
    bool scheme_is_secure(const std::string& scheme) const;
    bool has_message_handler() const { return static_cast<bool>(message_handler_); }
    bool has_menu_handler() const { return static_cast<bool>(menu_handler_); }
    bool has_webview_event_handler() const { return static_cast<bool>(webview_event_handler_); }
    bool has_quit_request_handler() const { return static_cast<bool>(quit_request_handler_); }
    std::optional<int64_t> badge_count() const { return badge_count_; }
    const std::optional<std::string>& badge_label() const { return badge_label_; }
    // Status and percentage as last set; absent parts of a change keep theirs.
    const ProgressBar& progress_bar() const { return progress_bar_; }
    WindowImpl* find_window(std::string_view label);
    // Every About panel shown, in order.
    const std::vector<ShownAbout>& about_panels() const { return about_panels_; }
    // Every alert shown, in order.
    const std::vector<std::string>& alerts() const { return alerts_; }
    WebViewImpl* find_webview(std::string_view label);

    // --- Used by windows and web views ---
    // Aborts when a main-thread-only call comes from another thread while the
    // loop runs: that is a fault in the caller, which the real backend would not
    // survive either.
    void check_main_thread(const char* what) const;
    std::optional<MonitorInfo> monitor_at(LogicalPosition point) const;
    void post_window_event(uint64_t window_id, WindowEvent event);
    // Hands a pick of the menu item `key` in `window` to the menu handler, if any.
    void report_menu_pick(Window& window, uint64_t key);
    void report_webview_event(WebView& webview, const WebViewEvent& event);
    void focus(WindowImpl& window);
    void blur_others(WindowImpl& window);
    void destroy_window(WindowImpl& window);
    std::optional<std::string> create_webview_error() const { return create_webview_error_; }
    void note_webview_created() { webview_created_ = true; }
    bool webview_label_taken(std::string_view label);

private:
    struct SchemeEntry {
        SchemeHandler handler;
        bool secure;
    };

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool run_started_ { false };
    bool running_ { false };
    bool ended_ { false };
    std::optional<int> exit_code_;
    std::optional<std::thread::id> loop_thread_;

    std::vector<MonitorInfo> monitors_;
    size_t primary_index_;
    std::optional<PhysicalPositionF> cursor_;
    Theme system_theme_;
    std::optional<int64_t> badge_count_;
    std::optional<std::string> badge_label_;
    ProgressBar progress_bar_;

    std::optional<std::string> initialize_error_;
    std::optional<std::string> create_window_error_;
    std::optional<std::string> create_webview_error_;
    bool initialized_ { false };
    bool webview_created_ { false };

    std::vector<std::pair<std::string, SchemeEntry>> schemes_;
    MessageHandler message_handler_;
    MenuHandler menu_handler_;
    std::vector<ShownAbout> about_panels_;
    std::vector<std::string> alerts_;
    InstanceClaim instance_claim_ { InstanceClaim::Owner };
    ActivationHandler activation_handler_;
    WebViewEventHandler webview_event_handler_;
    QuitRequestHandler quit_request_handler_;

    uint64_t next_window_id_ { 1 };
    std::vector<std::unique_ptr<WindowImpl>> windows_;
    // Destroyed windows live until the current task has returned: the event
    // handler that destroyed one may still hold a reference to it.
    std::vector<std::unique_ptr<WindowImpl>> graveyard_;
};

} // namespace pelmora::platform::headless
