#include "platform/gtk/shell_impl.h"

#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/menu_impl.h"
#include "platform/gtk/message_dialog.h"
#include "platform/gtk/monitors.h"
#include "platform/gtk/website_data.h"
#include "platform/gtk/webview_impl.h"
#include "platform/gtk/window_impl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>

namespace pelmora::platform::gtk {

// The engine offers no way to unregister a scheme, so a registration lives as
// long as the process; a later shell takes over the same entry, and between
// shells requests are refused.
struct SchemeEntry {
    ShellImpl* shell { nullptr };
    SchemeHandler handler;
    bool secure { false };
    bool registered { false };
    bool registered_secure { false };
};

namespace {

std::map<std::string, SchemeEntry*>& scheme_entries()
{
    static auto* entries = new std::map<std::string, SchemeEntry*>();
    return *entries;
}

} // namespace

std::unique_ptr<Shell> create_shell(const AppIdentity& identity)
{
    return std::make_unique<ShellImpl>(identity);
}

ShellImpl::ShellImpl(AppIdentity identity)
    : identity_(std::move(identity))
    , queue_(std::make_shared<MainThreadQueue>())
    , scheme_requests_(std::make_shared<SchemeRequestTable>(queue_))
    , launcher_entry_(identity_.application_id)
{
}

ShellImpl::~ShellImpl()
{
    quit_signals_.reset();
    queue_->close();
    if (about_dialog_)
        gtk_widget_destroy(about_dialog_); // clears the pointer

    // Windows closed here report nothing: the core is going away too.
    windows_.clear();
    destroyed_windows_.clear();
    closed_webviews_.clear();
    if (collect_source_)
        g_source_remove(collect_source_);
    scheme_requests_->release_all();
    for (auto& [name, entry] : scheme_entries()) {
        if (entry->shell == this) {
            entry->shell = nullptr;
            entry->handler = nullptr;
        }
    }
    if (context_)
        g_signal_handlers_disconnect_by_data(context_, this);
    theme_watcher_.reset();
}

std::expected<void, std::string> ShellImpl::initialize()
{
    if (initialized_)
        return {};
    // The program name is the window class's instance part (X11) and the app id
    // (Wayland); the class part follows it, so desktops match windows to the entry.
    g_set_prgname(identity_.application_id.c_str());
    g_set_application_name(identity_.display_name.c_str());
    // The toolkit takes the launcher's startup id out of the environment; a launch
    // that hands over to a running instance passes it on.
    if (const char* startup_id = g_getenv("DESKTOP_STARTUP_ID"))
        startup_id_ = startup_id;
    if (!gtk_init_check(nullptr, nullptr))
        return std::unexpected("failed to initialize GTK: cannot open display");
    gdk_set_program_class(identity_.application_id.c_str());
    theme_watcher_ = std::make_unique<ThemeWatcher>([this] { system_theme_changed(); });
    initialized_ = true;
    return {};
}

WebKitWebContext* ShellImpl::web_context()
{
    // Made with the first web view, after the instance claim: a launch that hands
    // over to a running instance never opens the website data.
    if (!context_) {
        context_ = process_web_context(website_data_dirs(identity_));
        g_signal_connect(context_, "download-started", G_CALLBACK(on_download_started), this);
        for (auto& [name, entry] : scheme_entries()) {
            if (entry->shell == this)
                install_scheme(name, *entry);
        }
    }
    return context_;
}

InstanceClaim ShellImpl::claim_instance(ActivationHandler on_activate)
{
    activation_handler_ = std::move(on_activate);
    auto role = bus_instance_.register_id(identity_.application_id, [this] {
        if (activation_handler_)
            activation_handler_();
    });
    if (role == BusInstance::Role::Remote) {
        bus_instance_.activate_primary(startup_id_);
        return InstanceClaim::Forwarded;
    }
    // Also with the bus name: another session of the same user has a bus of its own.
    // A lock that cannot be had at all (no locks on this file system) keeps nobody out.
    if (store_lock_.take(website_data_dirs(identity_).data) == StoreLock::Result::HeldElsewhere)
        return InstanceClaim::Refused;
    return InstanceClaim::Owner;
}

void ShellImpl::alert(const std::string& text)
{
    run_message_dialog(text);
}

int ShellImpl::run(std::function<void()> on_ready)
{
    on_ready_ = std::move(on_ready);
    // Ahead of tasks posted before the loop started.
    g_idle_add_full(G_PRIORITY_HIGH, on_ready_idle, this, nullptr);
    running_ = true;
    gtk_main();
    running_ = false;
    queue_->close();
    return exit_code_;
}

gboolean ShellImpl::on_ready_idle(gpointer data)
{
    auto* self = static_cast<ShellImpl*>(data);
    auto on_ready = std::move(self->on_ready_);
    if (on_ready)
        on_ready();
    if (self->exit_requested_)
        gtk_main_quit();
    return G_SOURCE_REMOVE;
}

void ShellImpl::exit(int code)
{
    exit_code_ = code;
    if (running_ && gtk_main_level() > 0)
        gtk_main_quit();
    else
        exit_requested_ = true;
}

bool ShellImpl::post(std::function<void()> task)
{
    return queue_->post(std::move(task));
}

void ShellImpl::register_scheme(const std::string& scheme, SchemeHandler handler, bool secure)
{
    auto& entries = scheme_entries();
    auto found = entries.find(scheme);
    SchemeEntry* entry
        = found != entries.end() ? found->second : entries.emplace(scheme, new SchemeEntry).first->second;
    entry->shell = this;
    entry->handler = std::move(handler);
    entry->secure = secure;
    if (context_)
        install_scheme(scheme, *entry);
}

void ShellImpl::install_scheme(const std::string& scheme, SchemeEntry& entry)
{
    if (!entry.registered) {
        webkit_web_context_register_uri_scheme(context_, scheme.c_str(), on_scheme_request, &entry, nullptr);
        entry.registered = true;
    }
    if (entry.secure && !entry.registered_secure) {
        // Lets https pages call the scheme without a mixed-content block.
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
        entry.registered_secure = true;
    }
}

void ShellImpl::on_scheme_request(WebKitURISchemeRequest* request, gpointer data)
{
    auto* entry = static_cast<SchemeEntry*>(data);
    if (!entry->shell || !entry->handler) {
        GError* error
            = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "no handler for this scheme");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto [core_request, responder] = entry->shell->scheme_requests_->accept(request);
    WebViewImpl* webview = WebViewImpl::from(webkit_uri_scheme_request_get_web_view(request));
    SchemeHandler handler = entry->handler; // the handler may register the scheme anew
    handler(webview, std::move(core_request), std::move(responder));
}

void ShellImpl::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    // Nothing is ever saved to disk.
    webkit_download_cancel(download);
}

void ShellImpl::set_message_handler(MessageHandler handler)
{
    message_handler_ = std::move(handler);
}

void ShellImpl::deliver_message(
    WebViewImpl& webview, std::string body, std::string frame_url, MessageReply reply)
{
    if (message_handler_)
        message_handler_(webview, std::move(body), std::move(frame_url), std::move(reply));
}

void ShellImpl::set_webview_event_handler(WebViewEventHandler handler)
{
    webview_event_handler_ = std::move(handler);
}

void ShellImpl::set_quit_request_handler(QuitRequestHandler handler)
{
    quit_signals_.reset();
    if (handler)
        quit_signals_ = std::make_unique<QuitSignals>(std::move(handler));
}

void ShellImpl::deliver_webview_event(WebViewImpl& webview, const WebViewEvent& event)
{
    if (webview_event_handler_)
        webview_event_handler_(webview, event);
}

void ShellImpl::release_scheme_requests(WebKitWebView* view)
{
    scheme_requests_->release_view(view);
}

std::vector<MonitorInfo> ShellImpl::monitors() const
{
    return all_monitors();
}
std::optional<MonitorInfo> ShellImpl::primary_monitor() const
{
    return primary_monitor_info();
}
std::optional<PhysicalPositionF> ShellImpl::cursor_position() const
{
    return pointer_position();
}

void ShellImpl::set_badge_count(std::optional<int64_t> count)
{
    launcher_entry_.set_count(count);
}
void ShellImpl::set_badge_label(std::optional<std::string> label)
{
    launcher_entry_.set_label(label);
}
void ShellImpl::set_progress_bar(const ProgressBar& progress)
{
    launcher_entry_.set_progress(progress);
}

std::expected<Window*, std::string> ShellImpl::create_window(
    const WindowParams& options, WindowEventHandler handler)
{
    if (!initialized_)
        return std::unexpected("the window system is not initialized");
    windows_.push_back(std::make_unique<WindowImpl>(*this, options, std::move(handler)));
    return windows_.back().get();
}

std::vector<Window*> ShellImpl::windows()
{
    std::vector<Window*> open;
    for (auto& window : windows_)
        open.push_back(window.get());
    return open;
}

void ShellImpl::menu_picked(WindowImpl& window, uint64_t key)
{
    if (menu_handler_ && !window.destroyed())
        menu_handler_(window, key);
}

void ShellImpl::show_about_panel(const AboutPanel& panel, Window* parent)
{
    GtkWindow* over = parent ? static_cast<WindowImpl*>(parent)->gtk_window() : nullptr;
    show_about_dialog(panel, over, &about_dialog_);
}

void ShellImpl::window_destroyed(WindowImpl& window)
{
    auto found = std::ranges::find_if(windows_, [&](const auto& owned) { return owned.get() == &window; });
    if (found == windows_.end())
        return;
    destroyed_windows_.push_back(std::move(*found));
    windows_.erase(found);
    schedule_collection();
}

void ShellImpl::retire(std::unique_ptr<WebViewImpl> webview)
{
    closed_webviews_.push_back(std::move(webview));
    schedule_collection();
}

void ShellImpl::schedule_collection()
{
    if (!collect_source_)
        collect_source_ = g_idle_add(on_collect_destroyed, this);
}

gboolean ShellImpl::on_collect_destroyed(gpointer data)
{
    auto* self = static_cast<ShellImpl*>(data);
    self->collect_source_ = 0;
    auto windows = std::move(self->destroyed_windows_);
    self->destroyed_windows_.clear();
    auto webviews = std::move(self->closed_webviews_);
    self->closed_webviews_.clear();
    return G_SOURCE_REMOVE;
}

void ShellImpl::system_theme_changed()
{
    // Raw pointers: a window destroyed by an event handler stays allocated
    // until the main loop collects it, and reports nothing more.
    std::vector<WindowImpl*> open;
    for (auto& window : windows_)
        open.push_back(window.get());
    for (WindowImpl* window : open)
        window->system_theme_changed();
}

} // namespace pelmora::platform::gtk
