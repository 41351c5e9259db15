#include "platform/gtk/webview_impl.h"

#include "platform/gtk/shell_impl.h"
#include "platform/gtk/window_impl.h"
#include "platform/message_channel_script.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace pelmora::platform::gtk {

namespace {

constexpr const char* webview_key = "pelmora-webview";

void add_document_start_script(WebKitUserContentManager* manager, const char* source)
{
    WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

// The shipped client has no developer tools. A development build (the
// PELMORA_DEVELOPER_TOOLS option, which the build takes only with a loopback
// hosted address) opens the inspector from the context menu and Ctrl+Shift+I.
#ifdef PELMORA_DEVELOPER_TOOLS
constexpr gboolean developer_tools = TRUE;
#else
constexpr gboolean developer_tools = FALSE;
#endif

#ifdef PELMORA_DEVELOPER_TOOLS
// Ctrl+Shift+I opens the inspector; the engine has no shortcut of its own for it.
gboolean on_inspector_key(GtkWidget* widget, GdkEventKey* event, gpointer)
{
    constexpr auto modifiers = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    if ((event->state & gtk_accelerator_get_default_mod_mask()) != modifiers
        || gdk_keyval_to_upper(event->keyval) != GDK_KEY_I)
        return FALSE;
    webkit_web_inspector_show(webkit_web_view_get_inspector(WEBKIT_WEB_VIEW(widget)));
    return TRUE;
}
#endif

GObjectRef<WebKitSettings> view_settings(const WebViewParams& options)
{
    auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
    webkit_settings_set_enable_developer_extras(settings.get(), developer_tools);
    webkit_settings_set_enable_javascript(settings.get(), !options.javascript_disabled);
    if (options.user_agent)
        webkit_settings_set_user_agent(settings.get(), options.user_agent->c_str());
    return settings;
}

// Scheme, host and port equal; addresses without a host never match.
bool same_origin(const std::string& a, const char* b)
{
    GUri* first = g_uri_parse(a.c_str(), G_URI_FLAGS_NONE, nullptr);
    GUri* second = g_uri_parse(b, G_URI_FLAGS_NONE, nullptr);
    bool same = first && second && g_uri_get_host(first) && g_uri_get_host(second)
        && g_ascii_strcasecmp(g_uri_get_scheme(first), g_uri_get_scheme(second)) == 0
        && g_ascii_strcasecmp(g_uri_get_host(first), g_uri_get_host(second)) == 0
        && g_uri_get_port(first) == g_uri_get_port(second);
    if (first)
        g_uri_unref(first);
    if (second)
        g_uri_unref(second);
    return same;
}

// A message's reply, kept until the host answers, with the script context of
// the message, in which the answer's string is made.
struct PendingReply {
    GObjectRef<JSCContext> context;
    WebKitScriptMessageReply* reply;

    PendingReply(JSCValue* message, WebKitScriptMessageReply* reply)
        : context(GObjectRef<JSCContext>::retain(jsc_value_get_context(message)))
        , reply(webkit_script_message_reply_ref(reply))
    {
    }
    ~PendingReply() { webkit_script_message_reply_unref(reply); }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
};

// The text moves into the bytes the engine reads, without a copy.
MessageReply message_reply(JSCValue* message, WebKitScriptMessageReply* reply)
{
    return [pending = std::make_shared<PendingReply>(message, reply)](std::string text) {
        auto* owned = new std::string(std::move(text));
        GBytes* bytes = g_bytes_new_with_free_func(
            owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
            owned);
        JSCValue* value = jsc_value_new_string_from_bytes(pending->context.get(), bytes);
        g_bytes_unref(bytes);
        webkit_script_message_reply_return_value(pending->reply, value);
        g_object_unref(value);
    };
}

} // namespace

WebViewImpl::WebViewImpl(ShellImpl& shell, WindowImpl& window, const WebViewParams& options)
    : shell_(shell)
    , window_(&window)
    , label_(options.label)
    , content_manager_(GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new()))
{
    WebKitUserContentManager* manager = content_manager_.get();
    add_document_start_script(manager, std::string(message_channel_script).c_str());
    for (const auto& script : options.init_scripts)
        add_document_start_script(manager, script.c_str());
    // With a reply, an answer goes back as the value of the page's own
    // `postMessage` promise: no script to compile and evaluate per answer.
    g_signal_connect(manager, "script-message-with-reply-received::ipc", G_CALLBACK(on_script_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "ipc", nullptr);

    auto settings = view_settings(options);
    view_ = GObjectRef<WebKitWebView>::retain(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell_.web_context(), "user-content-manager",
            manager, "settings", settings.get(), "is-ephemeral", options.incognito ? TRUE : FALSE, nullptr)));
    WebKitWebView* view = view_.get();
    g_object_set_data(G_OBJECT(view), webview_key, this);

    if (options.background_color) {
        GdkRGBA color { options.background_color->red / 255.0, options.background_color->green / 255.0,
            options.background_color->blue / 255.0, options.background_color->alpha / 255.0 };
        webkit_web_view_set_background_color(view, &color);
    }

#ifdef PELMORA_DEVELOPER_TOOLS
    g_signal_connect(view, "key-press-event", G_CALLBACK(on_inspector_key), nullptr);
#endif
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view, "create", G_CALLBACK(on_create), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(on_uri_changed), this);

    if (options.drag_drop_enabled)
        file_drop_ = std::make_unique<FileDropTarget>(
            GTK_WIDGET(view), [this](const WindowEvent& event) { window_->emit(event); });

    if (!options.url.empty())
        webkit_web_view_load_uri(view, options.url.c_str());
}

WebViewImpl::~WebViewImpl()
{
    detach();
}

WebViewImpl* WebViewImpl::from(WebKitWebView* view)
{
    return view ? static_cast<WebViewImpl*>(g_object_get_data(G_OBJECT(view), webview_key)) : nullptr;
}

void WebViewImpl::detach()
{
    if (detached_)
        return;
    detached_ = true;
    if (pending_print_) {
        g_source_remove(pending_print_);
        pending_print_ = 0;
    }
    if (file_drop_)
        file_drop_->detach();
    WebKitWebView* view = view_.get();
    g_object_set_data(G_OBJECT(view), webview_key, nullptr);
    g_signal_handlers_disconnect_by_data(view, this);
    g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
    webkit_user_content_manager_unregister_script_message_handler(content_manager_.get(), "ipc");
    shell_.release_scheme_requests(view);
}

Window& WebViewImpl::window()
{
    return *window_;
}

void WebViewImpl::evaluate_script(std::string script)
{
    if (detached_)
        return;
    webkit_web_view_evaluate_javascript(view_.get(), script.data(), static_cast<gssize>(script.size()),
        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebViewImpl::load_url(const std::string& url)
{
    if (!detached_)
        webkit_web_view_load_uri(view_.get(), url.c_str());
}

std::string WebViewImpl::url() const
{
    const char* uri = webkit_web_view_get_uri(view_.get());
    return uri ? uri : "";
}

void WebViewImpl::reload()
{
    if (!detached_)
        webkit_web_view_reload(view_.get());
}

PhysicalPosition WebViewImpl::position() const
{
    if (auto_resize_)
        return {};
    double scale = window_->scale_factor();
    return { static_cast<int32_t>(std::lround(position_.x * scale)),
        static_cast<int32_t>(std::lround(position_.y * scale)) };
}

PhysicalSize WebViewImpl::size() const
{
    if (auto_resize_ || !size_)
        return window_->inner_size();
    double scale = window_->scale_factor();
    return { static_cast<uint32_t>(std::lround(std::max(0.0, size_->width) * scale)),
        static_cast<uint32_t>(std::lround(std::max(0.0, size_->height) * scale)) };
}

// Placing the web view by hand ends its following the window; it keeps the
// size it had until one is given.
void WebViewImpl::set_position(LogicalPosition position)
{
    if (!size_)
        size_ = window_->logical_inner_size();
    position_ = position;
    auto_resize_ = false;
    placement_changed();
}

void WebViewImpl::set_size(LogicalSize size)
{
    size_ = size;
    if (auto_resize_)
        position_ = {};
    auto_resize_ = false;
    placement_changed();
}

void WebViewImpl::set_auto_resize(bool auto_resize)
{
    if (auto_resize_ && !auto_resize) {
        position_ = {};
        size_ = window_->logical_inner_size();
    }
    auto_resize_ = auto_resize;
    placement_changed();
}

GdkRectangle WebViewImpl::placement(int width, int height) const
{
    if (auto_resize_)
        return { 0, 0, width, height };
    LogicalSize size
        = size_.value_or(LogicalSize { static_cast<double>(width), static_cast<double>(height) });
    return { static_cast<int>(std::lround(position_.x)), static_cast<int>(std::lround(position_.y)),
        static_cast<int>(std::lround(std::max(1.0, size.width))),
        static_cast<int>(std::lround(std::max(1.0, size.height))) };
}

void WebViewImpl::placement_changed()
{
    if (GtkWidget* parent = gtk_widget_get_parent(widget()))
        gtk_widget_queue_resize(parent);
}

void WebViewImpl::focus()
{
    if (!detached_)
        gtk_widget_grab_focus(widget());
}

void WebViewImpl::set_zoom(double factor)
{
    if (!detached_ && factor > 0)
        webkit_web_view_set_zoom_level(view_.get(), factor);
}

void WebViewImpl::set_background_color(std::optional<Rgba> color)
{
    if (detached_)
        return;
    Rgba chosen = color.value_or(Rgba { 255, 255, 255, 255 });
    GdkRGBA rgba { chosen.red / 255.0, chosen.green / 255.0, chosen.blue / 255.0, chosen.alpha / 255.0 };
    webkit_web_view_set_background_color(view_.get(), &rgba);
}

void WebViewImpl::show()
{
    if (!detached_)
        gtk_widget_show(widget());
}

void WebViewImpl::hide()
{
    if (!detached_)
        gtk_widget_hide(widget());
}

void WebViewImpl::clear_browsing_data()
{
    if (detached_)
        return;
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(view_.get());
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
}

void WebViewImpl::print()
{
    // The dialog runs its own loop until it closes: start it from the main
    // loop, so the caller does not wait for the user.
    if (!detached_ && !pending_print_)
        pending_print_ = g_idle_add(on_print_idle, this);
}

gboolean WebViewImpl::on_print_idle(gpointer data)
{
    auto* self = static_cast<WebViewImpl*>(data);
    self->pending_print_ = 0;
    auto operation = GObjectRef<WebKitPrintOperation>::adopt(webkit_print_operation_new(self->view_.get()));
    GtkWidget* toplevel = gtk_widget_get_toplevel(self->widget());
    webkit_print_operation_run_dialog(
        operation.get(), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    return G_SOURCE_REMOVE;
}

void WebViewImpl::reparent(Window& target)
{
    auto& into = static_cast<WindowImpl&>(target);
    if (detached_ || &into == window_ || into.destroyed())
        return;
    into.adopt_webview(window_->release_webview(*this));
    shell_.deliver_webview_event(*this, webview_event::Moved {});
}

void WebViewImpl::close()
{
    if (!detached_)
        window_->close_webview(*this);
}

gboolean WebViewImpl::on_decide_policy(
    WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        // Every navigation is allowed, to any address.
        webkit_policy_decision_use(decision);
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        // No new windows: window.open and target=_blank links do nothing.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        // The engine's default turns a response it cannot show into a download;
        // here it shows what it can and saves nothing.
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    return FALSE;
}

GtkWidget* WebViewImpl::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    return nullptr;
}

void WebViewImpl::on_web_process_terminated(
    WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    // Ended on purpose through the engine's own call: not a failure to recover from.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        return;
    auto* self = static_cast<WebViewImpl*>(data);
    self->shell_.deliver_webview_event(*self, webview_event::ContentProcessEnded {});
}

void WebViewImpl::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<WebViewImpl*>(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
    case WEBKIT_LOAD_REDIRECTED:
        self->provisional_ = true;
        break;
    case WEBKIT_LOAD_COMMITTED:
        self->provisional_ = false;
        if (const char* uri = webkit_web_view_get_uri(view))
            self->document_url_ = uri;
        break;
    case WEBKIT_LOAD_FINISHED:
        self->provisional_ = false;
        break;
    }
}

void WebViewImpl::on_uri_changed(GObject* object, GParamSpec*, gpointer data)
{
    // The view's address moves to the target of a navigation before the old
    // document is gone, and the order of this notification and the load's
    // start is not fixed. A message is credited to the document that sent it,
    // so only a same-origin change (history.pushState, a fragment) is taken
    // here; a document of another origin arrives through its commit.
    auto* self = static_cast<WebViewImpl*>(data);
    if (self->provisional_)
        return;
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(object));
    if (uri && same_origin(self->document_url_, uri))
        self->document_url_ = uri;
}

gboolean WebViewImpl::on_script_message(
    WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data)
{
    auto* self = static_cast<WebViewImpl*>(data);
    if (!jsc_value_is_string(value))
        return FALSE; // answered `undefined` by the engine
    // As bytes: a string with NUL characters arrives whole.
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string body(text ? text : "", text ? size : 0);
    g_bytes_unref(bytes);
    // While a load of another site is under way, a message may come from the
    // document that is leaving or already from the one replacing it, which runs
    // in another content process whose messages are not ordered with the load's
    // events. Credited to no page, so it is refused rather than admitted with
    // the other document's rights.
    std::string sender = self->document_url_;
    if (self->provisional_) {
        const char* target = webkit_web_view_get_uri(self->view_.get());
        if (!target || !same_origin(sender, target))
            sender.clear();
    }
    self->shell_.deliver_message(*self, std::move(body), std::move(sender), message_reply(value, reply));
    return TRUE;
}

} // namespace pelmora::platform::gtk
