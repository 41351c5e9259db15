#include "platform/gtk/window_impl.h"

#include "platform/gtk/monitors.h"
#include "platform/gtk/shell_impl.h"
#include "platform/gtk/window_icon.h"

#include <fmt/format.h>

#include <cmath>

namespace pelmora::platform::gtk {

namespace {

int to_pixels(double logical)
{
    return static_cast<int>(std::lround(logical));
}

PhysicalSize physical_size(int width, int height, int scale)
{
    return { static_cast<uint32_t>(std::max(0, width * scale)),
        static_cast<uint32_t>(std::max(0, height * scale)) };
}

void paint_background(GtkWidget* window, Rgba color)
{
    std::string css = fmt::format("window {{ background-color: rgba({}, {}, {}, {:.4f}); }}", color.red,
        color.green, color.blue, color.alpha / 255.0);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

void allow_transparency(GtkWidget* window)
{
    GdkScreen* screen = gtk_widget_get_screen(window);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen); visual && gdk_screen_is_composited(screen))
        gtk_widget_set_visual(window, visual);
    gtk_widget_set_app_paintable(window, TRUE);
}

} // namespace

WindowImpl::WindowImpl(ShellImpl& shell, const WindowSpec& options, WindowEventHandler handler)
    : shell_(shell)
    , label_(options.label)
    , handler_(std::move(handler))
    , window_(GTK_WIDGET(g_object_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL))))
    , content_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))
    , min_inner_size_(options.min_inner_size)
    , max_inner_size_(options.max_inner_size)
    , maximizable_(options.maximizable)
    , minimizable_(options.minimizable)
    , always_on_top_(options.always_on_top)
    , transparent_(options.transparent)
    , theme_override_(options.theme)
{
    GtkWindow* window = native();
    gtk_container_add(GTK_CONTAINER(window), content_);
    gtk_widget_show(content_);

    gtk_window_set_title(window, options.title.c_str());
    gtk_window_set_default_size(
        window, to_pixels(options.inner_size.width), to_pixels(options.inner_size.height));
    apply_size_hints();
    gtk_window_set_resizable(window, options.resizable);
    gtk_window_set_decorated(window, options.decorations);
    gtk_window_set_deletable(window, options.closable);
    gtk_window_set_accept_focus(window, options.focusable);
    gtk_window_set_focus_on_map(window, options.focus && options.focusable);
    gtk_window_set_keep_above(window, options.always_on_top);
    gtk_window_set_keep_below(window, options.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, options.skip_taskbar);
    if (options.visible_on_all_workspaces)
        gtk_window_stick(window);
    if (options.transparent)
        allow_transparency(window_);
    if (options.background_color)
        paint_background(window_, *options.background_color);
    set_icon(options.icon);
    if (options.position)
        gtk_window_move(window, to_pixels(options.position->x), to_pixels(options.position->y));
    if (options.maximized)
        gtk_window_maximize(window);
    if (options.fullscreen)
        gtk_window_fullscreen(window);
    if (theme_override_)
        shell_.theme_watcher().apply(theme_override_);

    int factor = scale();
    reported_size_
        = physical_size(to_pixels(options.inner_size.width), to_pixels(options.inner_size.height), factor);
    reported_position_ = options.position ? PhysicalPosition { to_pixels(options.position->x) * factor,
        to_pixels(options.position->y) * factor }
                                          : PhysicalPosition {};
    reported_scale_ = factor;
    reported_theme_ = theme();

    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(on_scale_changed), this);

    if (options.visible) {
        gtk_widget_show(window_);
        if (options.focus && options.focusable)
            gtk_window_present(window);
    }
}

WindowImpl::~WindowImpl()
{
    if (!destroyed_) {
        // Closed by the shell going away: no event reaches the core any more.
        destroyed_ = true;
        for (auto& webview : webviews_)
            webview->detach();
        cancel_pending_blur();
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
    }
    webviews_.clear();
    g_object_unref(window_);
}

std::expected<WebView*, std::string> WindowImpl::create_webview(const WebViewSpec& options)
{
    if (destroyed_)
        return std::unexpected(fmt::format("window `{}` is destroyed", label_));
    WebViewSpec view_options = options;
    if (transparent_ && !view_options.background_color)
        view_options.background_color = Rgba { 0, 0, 0, 0 }; // let the see-through window show
    auto webview = std::make_unique<WebViewImpl>(shell_, *this, view_options);
    GtkWidget* widget = webview->widget();
    gtk_box_pack_start(GTK_BOX(content_), widget, TRUE, TRUE, 0);
    gtk_widget_show(widget);
    if (webviews_.empty())
        gtk_widget_grab_focus(widget); // keys typed into the window reach the page
    webviews_.push_back(std::move(webview));
    return webviews_.back().get();
}

std::vector<WebView*> WindowImpl::webviews()
{
    std::vector<WebView*> views;
    for (auto& webview : webviews_)
        views.push_back(webview.get());
    return views;
}

std::string WindowImpl::title() const
{
    const char* text = gtk_window_get_title(native());
    return text ? text : "";
}

void WindowImpl::set_title(const std::string& title)
{
    gtk_window_set_title(native(), title.c_str());
}

void WindowImpl::cancel_pending_blur()
{
    if (pending_blur_) {
        g_source_remove(pending_blur_);
        pending_blur_ = 0;
    }
}

int WindowImpl::scale() const
{
    return gtk_widget_get_scale_factor(window_);
}

PhysicalSize WindowImpl::inner_size() const
{
    if (destroyed_)
        return reported_size_;
    int width = 0;
    int height = 0;
    gtk_window_get_size(native(), &width, &height);
    return physical_size(width, height, scale());
}

PhysicalSize WindowImpl::outer_size() const
{
    GdkWindow* surface = destroyed_ ? nullptr : gtk_widget_get_window(window_);
    if (!surface)
        return inner_size();
    GdkRectangle frame;
    gdk_window_get_frame_extents(surface, &frame);
    return physical_size(frame.width, frame.height, scale());
}

PhysicalPosition WindowImpl::inner_position() const
{
    if (destroyed_)
        return reported_position_;
    int factor = scale();
    int x = 0;
    int y = 0;
    if (GdkWindow* surface = gtk_widget_get_window(window_))
        gdk_window_get_origin(surface, &x, &y);
    else
        gtk_window_get_position(native(), &x, &y);
    return { x * factor, y * factor };
}

PhysicalPosition WindowImpl::outer_position() const
{
    if (destroyed_)
        return reported_position_;
    int factor = scale();
    if (GdkWindow* surface = gtk_widget_get_window(window_)) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(surface, &frame);
        return { frame.x * factor, frame.y * factor };
    }
    int x = 0;
    int y = 0;
    gtk_window_get_position(native(), &x, &y);
    return { x * factor, y * factor };
}

double WindowImpl::scale_factor() const
{
    return destroyed_ ? reported_scale_ : scale();
}

std::optional<MonitorInfo> WindowImpl::current_monitor() const
{
    if (destroyed_)
        return std::nullopt;
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkMonitor* monitor = nullptr;
    if (GdkWindow* surface = gtk_widget_get_window(window_)) {
        monitor = gdk_display_get_monitor_at_window(display, surface);
    } else {
        int x = 0;
        int y = 0;
        gtk_window_get_position(native(), &x, &y);
        monitor = gdk_display_get_monitor_at_point(display, x, y);
    }
    if (!monitor)
        return std::nullopt;
    return describe_monitor(monitor);
}

void WindowImpl::set_inner_size(LogicalSize size)
{
    gtk_window_resize(native(), std::max(1, to_pixels(size.width)), std::max(1, to_pixels(size.height)));
}

void WindowImpl::set_min_inner_size(std::optional<LogicalSize> size)
{
    min_inner_size_ = size;
    apply_size_hints();
}

void WindowImpl::set_max_inner_size(std::optional<LogicalSize> size)
{
    max_inner_size_ = size;
    apply_size_hints();
}

void WindowImpl::apply_size_hints()
{
    // Geometry hints bind the window manager, so the user cannot drag the
    // content below the minimum (or above the maximum).
    GdkGeometry geometry {};
    int hints = 0;
    if (min_inner_size_) {
        geometry.min_width = to_pixels(min_inner_size_->width);
        geometry.min_height = to_pixels(min_inner_size_->height);
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (max_inner_size_) {
        geometry.max_width = to_pixels(max_inner_size_->width);
        geometry.max_height = to_pixels(max_inner_size_->height);
        hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(native(), nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void WindowImpl::set_outer_position(LogicalPosition position)
{
    gtk_window_move(native(), to_pixels(position.x), to_pixels(position.y));
}

bool WindowImpl::is_visible() const
{
    return !destroyed_ && gtk_widget_get_visible(window_);
}
bool WindowImpl::is_focused() const
{
    return !destroyed_ && gtk_window_is_active(native());
}
bool WindowImpl::is_maximized() const
{
    return !destroyed_ && gtk_window_is_maximized(native());
}
bool WindowImpl::is_minimized() const
{
    return state_ & GDK_WINDOW_STATE_ICONIFIED;
}
bool WindowImpl::is_fullscreen() const
{
    return state_ & GDK_WINDOW_STATE_FULLSCREEN;
}
bool WindowImpl::is_resizable() const
{
    return gtk_window_get_resizable(native());
}
bool WindowImpl::is_closable() const
{
    return gtk_window_get_deletable(native());
}
bool WindowImpl::is_decorated() const
{
    return gtk_window_get_decorated(native());
}

Theme WindowImpl::theme() const
{
    return theme_override_.value_or(shell_.theme_watcher().system_theme());
}

void WindowImpl::show()
{
    gtk_widget_show(window_);
}
void WindowImpl::hide()
{
    gtk_widget_hide(window_);
}
void WindowImpl::set_focus()
{
    gtk_window_present(native());
}
void WindowImpl::maximize()
{
    gtk_window_maximize(native());
}
void WindowImpl::unmaximize()
{
    gtk_window_unmaximize(native());
}
void WindowImpl::minimize()
{
    gtk_window_iconify(native());
}
void WindowImpl::unminimize()
{
    gtk_window_deiconify(native());
}

void WindowImpl::set_fullscreen(bool fullscreen)
{
    if (fullscreen)
        gtk_window_fullscreen(native());
    else
        gtk_window_unfullscreen(native());
}

void WindowImpl::set_resizable(bool resizable)
{
    gtk_window_set_resizable(native(), resizable);
}
void WindowImpl::set_closable(bool closable)
{
    gtk_window_set_deletable(native(), closable);
}
void WindowImpl::set_decorations(bool decorations)
{
    gtk_window_set_decorated(native(), decorations);
}

void WindowImpl::set_always_on_top(bool on_top)
{
    always_on_top_ = on_top;
    gtk_window_set_keep_above(native(), on_top);
}

void WindowImpl::set_theme(std::optional<Theme> theme)
{
    theme_override_ = theme;
    shell_.theme_watcher().apply(theme);
    report_theme_if_changed();
}

void WindowImpl::set_icon(ImageView image)
{
    GdkPixbuf* icon = pixbuf_from_image(image);
    gtk_window_set_icon(native(), icon);
    if (icon)
        g_object_unref(icon);
}

void WindowImpl::request_close()
{
    emit(window_event::CloseRequested {});
}

void WindowImpl::destroy()
{
    if (!destroyed_)
        gtk_widget_destroy(window_);
}

void WindowImpl::emit(const WindowEvent& event)
{
    if (!destroyed_ && handler_)
        handler_(*this, event);
}

void WindowImpl::system_theme_changed()
{
    if (!theme_override_)
        report_theme_if_changed();
}

void WindowImpl::report_theme_if_changed()
{
    Theme current = theme();
    if (current == reported_theme_)
        return;
    reported_theme_ = current;
    emit(window_event::ThemeChanged { current });
}

gboolean WindowImpl::on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    // Never closes by itself: the core decides.
    static_cast<WindowImpl*>(data)->emit(window_event::CloseRequested {});
    return TRUE;
}

void WindowImpl::on_destroy(GtkWidget*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    if (self->destroyed_)
        return;
    self->destroyed_ = true;
    self->cancel_pending_blur();
    for (auto& webview : self->webviews_)
        webview->detach();
    g_signal_handlers_disconnect_by_data(self->window_, self);
    // The shell frees this object later, from the main loop: the core may
    // still hold the reference while it handles the event below.
    self->shell_.window_destroyed(*self);
    if (self->handler_)
        self->handler_(*self, window_event::Destroyed {});
}

gboolean WindowImpl::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    PhysicalSize size = physical_size(event->width, event->height, self->scale());
    if (size != self->reported_size_) {
        self->reported_size_ = size;
        self->emit(window_event::Resized { size });
    }
    if (self->destroyed_)
        return FALSE;
    PhysicalPosition position = self->outer_position();
    if (position != self->reported_position_) {
        self->reported_position_ = position;
        self->emit(window_event::Moved { position });
    }
    return FALSE;
}

gboolean WindowImpl::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    static_cast<WindowImpl*>(data)->state_ = event->new_window_state;
    return FALSE;
}

// X reports a window being focused again as a loss and a gain in a row (a
// present does it, for one). The loss is reported only once the pending
// events are handled without a gain; changes are reported, not repeats.
gboolean WindowImpl::on_focus_in(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    self->cancel_pending_blur();
    if (!self->reported_focus_) {
        self->reported_focus_ = true;
        self->emit(window_event::Focused {});
    }
    return FALSE;
}

gboolean WindowImpl::on_focus_out(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    if (!self->pending_blur_)
        self->pending_blur_ = g_idle_add(on_focus_loss_settled, self);
    return FALSE;
}

gboolean WindowImpl::on_focus_loss_settled(gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    self->pending_blur_ = 0;
    if (self->reported_focus_) {
        self->reported_focus_ = false;
        self->emit(window_event::Blurred {});
    }
    return G_SOURCE_REMOVE;
}

void WindowImpl::on_scale_changed(GObject*, GParamSpec*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    double factor = self->scale();
    if (factor == self->reported_scale_)
        return;
    self->reported_scale_ = factor;
    self->reported_size_ = self->inner_size();
    self->emit(window_event::ScaleChanged { factor, self->reported_size_ });
}

} // namespace pelmora::platform::gtk
