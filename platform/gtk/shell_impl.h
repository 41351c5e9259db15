#pragma once

#include "platform/gtk/bus_instance.h"
#include "platform/gtk/launcher_entry.h"
#include "platform/gtk/main_thread_queue.h"
#include "platform/gtk/quit_signals.h"
#include "platform/gtk/scheme_requests.h"
#include "platform/store_lock.h"
#include "platform/gtk/theme_watcher.h"
#include "platform/identity.h"
#include "platform/shell.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

namespace pelmora::platform::gtk {

class WebViewImpl;
class WindowImpl;
struct SchemeEntry;

class ShellImpl final : public Shell {
public:
    explicit ShellImpl(AppIdentity identity);
    ~ShellImpl() override;

    std::expected<void, std::string> initialize() override;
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

    void set_badge_count(std::optional<int64_t>) override;
    void set_badge_label(std::optional<std::string>) override;
    void set_progress_bar(const ProgressBar&) override;

    std::expected<Window*, std::string> create_window(const WindowParams&, WindowEventHandler) override;
    std::vector<Window*> windows() override;

    void set_menu_handler(MenuHandler handler) override { menu_handler_ = std::move(handler); }
    void show_about_panel(const AboutPanel&, Window* parent) override;
    InstanceClaim claim_instance(ActivationHandler on_activate) override;
    void alert(const std::string& text) override;

    // For windows and web views of this shell.
    // Created on first use, over the website data named after the application id.
    WebKitWebContext* web_context();
    ThemeWatcher& theme_watcher() { return *theme_watcher_; }
    void deliver_message(WebViewImpl& webview, std::string body, std::string frame_url, MessageReply reply);
    void deliver_webview_event(WebViewImpl& webview, const WebViewEvent& event);
    void release_scheme_requests(WebKitWebView* view);
    // `window` is gone from the screen: it leaves the window list now and is
    // freed once control is back in the main loop.
    void window_destroyed(WindowImpl& window);
    // The user picked a menu item of `window`'s menu bar or context menu.
    void menu_picked(WindowImpl& window, uint64_t key);
    // A closed web view, freed once control is back in the main loop.
    void retire(std::unique_ptr<WebViewImpl> webview);

private:
    static void on_scheme_request(WebKitURISchemeRequest*, gpointer registration);
    static void on_download_started(WebKitWebContext*, WebKitDownload*, gpointer);
    static gboolean on_ready_idle(gpointer self);
    static gboolean on_collect_destroyed(gpointer self);
    void schedule_collection();

    void install_scheme(const std::string& scheme, SchemeEntry& entry);
    void system_theme_changed();

    AppIdentity identity_;
    std::string startup_id_;
    BusInstance bus_instance_;
    StoreLock store_lock_;
    ActivationHandler activation_handler_;
    bool initialized_ { false };
    bool running_ { false };
    bool exit_requested_ { false };
    int exit_code_ { 0 };
    std::function<void()> on_ready_;
    std::shared_ptr<MainThreadQueue> queue_;
    std::shared_ptr<SchemeRequestTable> scheme_requests_;
    WebKitWebContext* context_ { nullptr };
    MessageHandler message_handler_;
    MenuHandler menu_handler_;
    GtkWidget* about_dialog_ { nullptr }; // while one is open
    WebViewEventHandler webview_event_handler_;
    std::unique_ptr<QuitSignals> quit_signals_;
    std::unique_ptr<ThemeWatcher> theme_watcher_;
    std::vector<std::unique_ptr<WindowImpl>> windows_;
    std::vector<std::unique_ptr<WindowImpl>> destroyed_windows_;
    std::vector<std::unique_ptr<WebViewImpl>> closed_webviews_;
    LauncherEntry launcher_entry_;
    guint collect_source_ { 0 };
};

} // namespace pelmora::platform::gtk
