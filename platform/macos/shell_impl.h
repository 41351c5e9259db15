#pragma once

// Objective-C++ only: included by the backend's .mm files.

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include "platform/identity.h"
#include "platform/macos/dock_progress.h"
#include "platform/macos/main_queue.h"
#include "platform/macos/menu_bar.h"
#include "platform/macos/quit_signals.h"
#include "platform/macos/scheme_exchange.h"
#include "platform/macos/screen_geometry.h"
#include "platform/macos/store_lock.h"
#include "platform/shell.h"

#include <map>
#include <memory>
#include <vector>

@class PelmoraAppDelegate;
@class PelmoraApplication;
@class PelmoraQueueWaker;
@class PelmoraSchemeHandler;

namespace pelmora::platform::macos {

class WebViewImpl;
class WindowImpl;

class ShellImpl final : public Shell {
public:
    explicit ShellImpl(AppIdentity identity);
    ~ShellImpl() override;

    std::expected<void, std::string> initialize() override;
    int run(std::function<void()> on_ready) override;
    void exit(int code) override;
    bool post(std::function<void()> task) override;

    void register_scheme(const std::string& scheme, SchemeHandler handler, bool secure) override;
    void set_message_handler(MessageHandler handler) override { message_handler_ = std::move(handler); }
    void set_webview_event_handler(WebViewEventHandler handler) override
    {
        webview_event_handler_ = std::move(handler);
    }
    void set_quit_request_handler(QuitRequestHandler handler) override
    {
        *quit_request_handler_ = std::move(handler);
    }
    InstanceClaim claim_instance(ActivationHandler on_activate) override;
    void alert(const std::string& text) override;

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

    // --- For the application object and its delegate ---
    void finished_launching();
    // The system asks the application to quit (Quit from the Dock, logout,
    // shutdown): a quit request to the core, which ends the loop. False when no
    // handler is set.
    bool quit_requested(const char* cause);
    // The application is opened again (its Dock icon, a second launch through
    // Launch Services): the activation handler. False when none is set.
    bool reopen_requested();

    // --- For windows and web views of this shell ---
    WKWebViewConfiguration* web_view_configuration(bool incognito);
    WebViewImpl* webview_for(WKWebView* view) const;
    void webview_added(WKWebView* view, WebViewImpl& webview);
    void webview_gone(WKWebView* view);
    void deliver_message(WebViewImpl& webview, std::string body, std::string frame_url);
    void deliver_webview_event(WebViewImpl& webview, const WebViewEvent& event);
    void scheme_task_started(const std::string& scheme, WKWebView* view, id<WKURLSchemeTask> task);
    void scheme_task_stopped(id<WKURLSchemeTask> task);
    // `window` is gone from the screen and leaves the window list; it is freed
    // once control is back in the event loop.
    void window_destroyed(WindowImpl& window);
    void retire(std::unique_ptr<WebViewImpl> webview);
    // The menu bar of the key window is the application's menu bar.
    void window_became_key(WindowImpl& window);
    void menu_bar_changed(WindowImpl& window);
    void menu_picked(WindowImpl& window, uint64_t key);
    std::vector<ScreenFrame> screens() const;

private:
    struct SchemeEntry {
        SchemeHandler handler;
        bool secure { false };
    };

    using SchemeTasks = SchemeTaskTable<id<WKURLSchemeTask>, void*>;

    void show_menu_bar_of(WindowImpl* window);
    static bool post_to(MainQueue& queue, PelmoraQueueWaker* waker, std::function<void()> task);
    static void finish_scheme_task(SchemeTasks& tasks, uint64_t id, SchemeResponse response);
    void collect_retired();
    void watch_quit_signals();

    AppIdentity identity_;
    bool initialized_ { false };
    bool running_ { false };
    bool exit_requested_ { false };
    int exit_code_ { 0 };
    std::function<void()> on_ready_;
    std::shared_ptr<MainQueue> queue_;
    PelmoraQueueWaker* waker_ { nil };
    PelmoraAppDelegate* app_delegate_ { nil };
    std::map<std::string, SchemeEntry> schemes_;
    // One handler a scheme, given to every web view, detached when the shell goes.
    NSMutableDictionary<NSString*, PelmoraSchemeHandler*>* scheme_handlers_ { nil };
    std::shared_ptr<SchemeTasks> scheme_tasks_ { std::make_shared<SchemeTasks>() };
    std::map<void*, WebViewImpl*> webviews_by_view_;
    MessageHandler message_handler_;
    WebViewEventHandler webview_event_handler_;
    // Shared with the signal sources, which hold it weakly.
    std::shared_ptr<QuitRequestHandler> quit_request_handler_ { std::make_shared<QuitRequestHandler>() };
    std::unique_ptr<QuitSignalDefaults> signal_defaults_;
    NSMutableArray* signal_sources_ { nil };
    StoreLock store_lock_;
    ActivationHandler activation_handler_;
    MenuHandler menu_handler_;
    MenuBarView menu_bar_;
    WindowImpl* menu_bar_window_ { nullptr }; // whose menu bar is shown
    DockProgress dock_progress_;
    std::vector<std::unique_ptr<WindowImpl>> windows_;
    // Destroyed windows and closed web views, freed on the next turn.
    struct Retired {
        std::vector<std::unique_ptr<WindowImpl>> windows;
        std::vector<std::unique_ptr<WebViewImpl>> webviews;
        bool collection_posted { false };
    };
    std::shared_ptr<Retired> retired_ { std::make_shared<Retired>() };
};

} // namespace pelmora::platform::macos
