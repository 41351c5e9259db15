#include "platform/gtk/window_impl.h"

#include "platform/gtk/display_server.h"
#include "platform/gtk/linux_menu.h"
#include "platform/gtk/monitors.h"
#include "platform/gtk/shell_impl.h"
#include "platform/gtk/title_bar_buttons.h"
#include "platform/gtk/window_icon.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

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

GdkWindowEdge window_edge(ResizeEdge edge)
{
    switch (edge) {
    case ResizeEdge::East:
        return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::North:
        return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::NorthEast:
        return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::NorthWest:
        return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::South:
        return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::SouthEast:
        return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeEdge::SouthWest:
        return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::West:
        return GDK_WINDOW_EDGE_WEST;
    }
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// The pointer in root-window coordinates (logical pixels), for drags that
// the window manager carries out.
std::pair<int, int> pointer_on_screen(GtkWidget* widget)
{
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    int x = 0;
    int y = 0;
    if (pointer)
        gdk_device_get_position(pointer, nullptr, &x, &y);
    return { x, y };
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
    , layout_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))
    , content_(gtk_overlay_new())
    , min_inner_size_(options.min_inner_size)
    , max_inner_size_(options.max_inner_size)
    , maximizable_(options.maximizable)
    , minimizable_(options.minimizable)
    , desktop_coordinates_(has_desktop_coordinates(gtk_widget_get_display(window_)))
    , always_on_top_(options.always_on_top && desktop_coordinates_)
    , transparent_(options.transparent)
    , theme_override_(options.theme)
{
    GtkWindow* window = native();
    gtk_container_add(GTK_CONTAINER(window), layout_);
    gtk_box_pack_end(GTK_BOX(layout_), content_, TRUE, TRUE, 0);
    gtk_widget_show(layout_);
    menu_bar_ = std::make_unique<MenuBarView>(
        window, GTK_BOX(layout_), [this](uint64_t key) { shell_.menu_picked(*this, key); });
    page_first_keys_ = std::make_unique<PageFirstKeys>(window_);
    // The overlay's own child asks for no size, so only the geometry hints
    // bound the window; the web views lie over it where they are placed.
    GtkWidget* base = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(content_), base);
    gtk_widget_show(base);
    gtk_widget_show(content_);
    g_signal_connect(content_, "get-child-position", G_CALLBACK(on_place_webview), this);

    gtk_window_set_title(window, options.title.c_str());
    gtk_window_set_default_size(
        window, to_pixels(options.inner_size.width), to_pixels(options.inner_size.height));
    apply_size_hints();
    gtk_window_set_resizable(window, options.resizable);
    gtk_window_set_decorated(window, options.decorations);
    gtk_window_set_deletable(window, options.closable);
    gtk_window_set_focus_on_map(window, options.focus && options.focusable);
    // Requests that only a window manager honours; under Wayland the
    // compositor decides them and there is nothing to ask.
    if (desktop_coordinates_) {
        gtk_window_set_accept_focus(window, options.focusable);
        gtk_window_set_keep_above(window, options.always_on_top);
        gtk_window_set_keep_below(window, options.always_on_bottom);
        gtk_window_set_skip_taskbar_hint(window, options.skip_taskbar);
        if (options.visible_on_all_workspaces)
            gtk_window_stick(window);
    }
    if (options.transparent)
        allow_transparency(window_);
    if (options.background_color)
        set_background_color(options.background_color);
    set_icon(options.icon);
    // Under Wayland the compositor places new windows.
    if (options.position && desktop_coordinates_)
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
    reported_position_ = options.position && desktop_coordinates_
        ? PhysicalPosition { to_pixels(options.position->x) * factor,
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
    g_signal_connect_after(window_, "realize", G_CALLBACK(on_realize), this);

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
        g_signal_handlers_disconnect_by_data(content_, this);
        gtk_widget_destroy(window_);
    }
    webviews_.clear();
    // Before the window's last reference goes: these hold on to it.
    popup_.reset();
    page_first_keys_.reset();
    menu_bar_.reset();
    if (background_css_)
        g_object_unref(background_css_);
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
    add_webview_widget(*webview);
    if (webviews_.empty())
        webview->focus(); // keys typed into the window reach the page
    webviews_.push_back(std::move(webview));
    return webviews_.back().get();
}

void WindowImpl::add_webview_widget(WebViewImpl& webview)
{
    gtk_overlay_add_overlay(GTK_OVERLAY(content_), webview.widget());
    gtk_widget_show(webview.widget());
}

std::unique_ptr<WebViewImpl> WindowImpl::release_webview(WebViewImpl& webview)
{
    auto found = std::ranges::find_if(webviews_, [&](const auto& owned) { return owned.get() == &webview; });
    if (found == webviews_.end())
        return nullptr;
    std::unique_ptr<WebViewImpl> released = std::move(*found);
    webviews_.erase(found);
    // The web view keeps its own reference: taking it out does not destroy it.
    gtk_container_remove(GTK_CONTAINER(content_), webview.widget());
    return released;
}

void WindowImpl::adopt_webview(std::unique_ptr<WebViewImpl> webview)
{
    if (!webview)
        return;
    webview->moved_to(*this);
    add_webview_widget(*webview);
    webviews_.push_back(std::move(webview));
}

void WindowImpl::close_webview(WebViewImpl& webview)
{
    std::unique_ptr<WebViewImpl> closing = release_webview(webview);
    if (!closing)
        return;
    closing->detach();
    gtk_widget_destroy(closing->widget());
    shell_.deliver_webview_event(*closing, webview_event::Closed {});
    // Freed from the main loop: the caller may still be inside the web view.
    shell_.retire(std::move(closing));
}

gboolean WindowImpl::on_place_webview(
    GtkOverlay* overlay, GtkWidget* widget, GdkRectangle* allocation, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    for (auto& webview : self->webviews_) {
        if (webview->widget() == widget) {
            *allocation = webview->placement(gtk_widget_get_allocated_width(GTK_WIDGET(overlay)),
                gtk_widget_get_allocated_height(GTK_WIDGET(overlay)));
            return TRUE;
        }
    }
    return FALSE;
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

LogicalSize WindowImpl::logical_inner_size() const
{
    PhysicalSize size = inner_size();
    double factor = scale_factor();
    return { size.width / factor, size.height / factor };
}

PhysicalSize WindowImpl::inner_size() const
{
    if (destroyed_)
        return reported_size_;
    int width = 0;
    int height = 0;
    gtk_window_get_size(native(), &width, &height);
    return physical_size(width, height - menu_bar_->height(), scale());
}

PhysicalSize WindowImpl::outer_size() const
{
    GdkWindow* surface = destroyed_ ? nullptr : gtk_widget_get_window(window_);
    if (!surface)
        return inner_size();
    if (!desktop_coordinates_) {
        GdkRectangle frame = visible_frame();
        return physical_size(frame.width, frame.height, scale());
    }
    GdkRectangle frame;
    gdk_window_get_frame_extents(surface, &frame);
    return physical_size(frame.width, frame.height, scale());
}

PhysicalPosition WindowImpl::inner_position() const
{
    if (destroyed_)
        return reported_position_;
    int factor = scale();
    if (!desktop_coordinates_) {
        // The window's own corner stands in for the unknown place on the
        // desktop (outer_position answers 0, 0): the content's offset in it.
        auto [x, y] = content_offset();
        return { x * factor, y * factor };
    }
    int x = 0;
    int y = 0;
    if (GdkWindow* surface = gtk_widget_get_window(window_))
        gdk_window_get_origin(surface, &x, &y);
    else
        gtk_window_get_position(native(), &x, &y);
    // The content area starts below the menu bar.
    return { x * factor, (y + menu_bar_->height()) * factor };
}

PhysicalPosition WindowImpl::outer_position() const
{
    if (destroyed_ || !desktop_coordinates_)
        return reported_position_; // 0, 0 under Wayland: the place is unknown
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

GdkRectangle WindowImpl::visible_frame() const
{
    GtkAllocation content;
    gtk_widget_get_allocation(layout_, &content);
    GdkRectangle frame = content;
    // A title bar that GTK draws itself (as it does under Wayland) is an
    // internal child of the window, above the layout; the shadow around both
    // is not part of the window.
    struct Search {
        GtkWidget* layout;
        GtkAllocation bar { 0, 0, 0, 0 };
        bool found { false };
    } search { layout_ };
    gtk_container_forall(
        GTK_CONTAINER(window_),
        +[](GtkWidget* child, gpointer data) {
            auto* search = static_cast<Search*>(data);
            if (child != search->layout && gtk_widget_get_visible(child) && !search->found) {
                gtk_widget_get_allocation(child, &search->bar);
                search->found = true;
            }
        },
        &search);
    if (search.found && search.bar.y < content.y) {
        frame.x = std::min(content.x, search.bar.x);
        frame.y = search.bar.y;
        frame.width = std::max(content.x + content.width, search.bar.x + search.bar.width) - frame.x;
        frame.height = content.y + content.height - frame.y;
    }
    return frame;
}

std::pair<int, int> WindowImpl::content_offset() const
{
    GtkAllocation content;
    gtk_widget_get_allocation(layout_, &content);
    GdkRectangle frame = visible_frame();
    return { content.x - frame.x, content.y - frame.y + menu_bar_->height() };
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

int WindowImpl::window_height(int content) const
{
    return content + menu_bar_->height();
}

void WindowImpl::set_inner_size(LogicalSize size)
{
    gtk_window_resize(
        native(), std::max(1, to_pixels(size.width)), std::max(1, window_height(to_pixels(size.height))));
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
        geometry.min_height = window_height(to_pixels(min_inner_size_->height));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (max_inner_size_) {
        geometry.max_width = to_pixels(max_inner_size_->width);
        geometry.max_height = window_height(to_pixels(max_inner_size_->height));
        hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(native(), nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void WindowImpl::set_outer_position(LogicalPosition position)
{
    if (desktop_coordinates_)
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
    apply_window_functions();
}
void WindowImpl::set_maximizable(bool maximizable)
{
    maximizable_ = maximizable;
    apply_window_functions();
}
void WindowImpl::set_minimizable(bool minimizable)
{
    minimizable_ = minimizable;
    apply_window_functions();
}
void WindowImpl::set_closable(bool closable)
{
    gtk_window_set_deletable(native(), closable);
    apply_window_functions();
}

// What the window manager offers for the window (its buttons, menu entries
// and keys), through the Motif hints. The toolkit sets them too when the
// close button changes, so this runs after it. Under Wayland GTK draws the
// title bar itself: its buttons are set there.
void WindowImpl::apply_window_functions()
{
    GdkWindow* surface = destroyed_ ? nullptr : gtk_widget_get_window(window_);
    if (!surface)
        return; // set when the window is realized
    if (!desktop_coordinates_) {
        offer_title_bar_buttons(window_, layout_, minimizable_, maximizable_);
        return;
    }
    unsigned functions = GDK_FUNC_MOVE;
    if (gtk_window_get_resizable(native()))
        functions |= GDK_FUNC_RESIZE;
    if (minimizable_)
        functions |= GDK_FUNC_MINIMIZE;
    if (maximizable_)
        functions |= GDK_FUNC_MAXIMIZE;
    if (gtk_window_get_deletable(native()))
        functions |= GDK_FUNC_CLOSE;
    gdk_window_set_functions(surface, static_cast<GdkWMFunction>(functions));
}
void WindowImpl::set_decorations(bool decorations)
{
    gtk_window_set_decorated(native(), decorations);
}

void WindowImpl::set_always_on_top(bool on_top)
{
    if (!desktop_coordinates_)
        return;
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

void WindowImpl::set_enabled(bool enabled)
{
    // An insensitive window takes no input; it still moves and closes.
    enabled_ = enabled;
    gtk_widget_set_sensitive(content_, enabled);
}

void WindowImpl::set_focusable(bool focusable)
{
    if (desktop_coordinates_)
        gtk_window_set_accept_focus(native(), focusable);
}

// X11 windows get their shadow (if any) from the window manager or the
// compositor, and there is no way to keep a window out of screen captures,
// to choose a title bar that blends into the content, or to ask for a
// background material: those requests keep the ordinary window.
void WindowImpl::set_shadow(bool) { }
void WindowImpl::set_content_protected(bool) { }
void WindowImpl::set_title_bar_style(TitleBarStyle) { }
void WindowImpl::set_material(const WindowMaterial&) { }

void WindowImpl::set_always_on_bottom(bool on_bottom)
{
    if (desktop_coordinates_)
        gtk_window_set_keep_below(native(), on_bottom);
}

void WindowImpl::set_visible_on_all_workspaces(bool everywhere)
{
    if (!desktop_coordinates_)
        return;
    if (everywhere)
        gtk_window_stick(native());
    else
        gtk_window_unstick(native());
}

void WindowImpl::set_skip_taskbar(bool skip)
{
    if (desktop_coordinates_)
        gtk_window_set_skip_taskbar_hint(native(), skip);
}

// The X window system has one kind of full screen.
void WindowImpl::set_simple_fullscreen(bool fullscreen)
{
    set_fullscreen(fullscreen);
}

void WindowImpl::set_background_color(std::optional<Rgba> color)
{
    GtkStyleContext* style = gtk_widget_get_style_context(window_);
    if (!color) {
        if (background_css_) {
            gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(background_css_));
            g_object_unref(std::exchange(background_css_, nullptr));
        }
        return;
    }
    if (!background_css_) {
        background_css_ = gtk_css_provider_new();
        gtk_style_context_add_provider(
            style, GTK_STYLE_PROVIDER(background_css_), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    std::string css = fmt::format("window {{ background-color: rgba({}, {}, {}, {:.4f}); }}", color->red,
        color->green, color->blue, color->alpha / 255.0);
    gtk_css_provider_load_from_data(background_css_, css.c_str(), -1, nullptr);
}

// X11 has one urgency hint for both kinds; it is taken back when the window
// gets the focus.
void WindowImpl::request_user_attention(UserAttention)
{
    if (desktop_coordinates_ && !is_focused())
        gtk_window_set_urgency_hint(native(), TRUE);
}

void WindowImpl::set_cursor_icon(const std::string& css_name)
{
    cursor_icon_ = css_name;
    apply_cursor();
}

void WindowImpl::set_cursor_visible(bool visible)
{
    cursor_visible_ = visible;
    apply_cursor();
}

// Applied to the window and to its web views; a page that changes its own
// cursor (CSS `cursor`) afterwards takes its web view's back.
void WindowImpl::apply_cursor()
{
    GdkWindow* surface = gtk_widget_get_window(window_);
    if (!surface || destroyed_)
        return; // applied when the window is realized
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkCursor* cursor = cursor_visible_ ? gdk_cursor_new_from_name(display, cursor_icon_.c_str())
                                        : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    gdk_window_set_cursor(surface, cursor);
    for (auto& webview : webviews_) {
        if (GdkWindow* view_surface = gtk_widget_get_window(webview->widget());
            view_surface && view_surface != surface)
            gdk_window_set_cursor(view_surface, cursor);
    }
    if (cursor)
        g_object_unref(cursor);
}

void WindowImpl::on_realize(GtkWidget*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    self->apply_window_functions();
    if (self->cursor_icon_ != "default" || !self->cursor_visible_)
        self->apply_cursor();
}

// Wayland lets a client neither hold the pointer for itself nor move it.
void WindowImpl::set_cursor_grab(bool grab)
{
    GdkWindow* surface = gtk_widget_get_window(window_);
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
    if (!surface || !seat || !desktop_coordinates_)
        return;
    if (grab)
        gdk_seat_grab(seat, surface, GDK_SEAT_CAPABILITY_POINTER, TRUE, nullptr, nullptr, nullptr, nullptr);
    else
        gdk_seat_ungrab(seat);
}

void WindowImpl::set_ignore_cursor_events(bool ignore)
{
    // An empty input shape lets every click through to what lies below.
    cairo_region_t* nothing = ignore ? cairo_region_create() : nullptr;
    gtk_widget_input_shape_combine_region(window_, nothing);
    if (nothing)
        cairo_region_destroy(nothing);
}

void WindowImpl::set_cursor_position(LogicalPosition position)
{
    GdkWindow* surface = gtk_widget_get_window(window_);
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!surface || !pointer || !desktop_coordinates_)
        return;
    int x = 0;
    int y = 0;
    gdk_window_get_origin(surface, &x, &y);
    y += menu_bar_->height(); // the content area starts below the menu bar
    gdk_device_warp(
        pointer, gdk_window_get_screen(surface), x + to_pixels(position.x), y + to_pixels(position.y));
}

void WindowImpl::start_dragging()
{
    auto [x, y] = pointer_on_screen(window_);
    gtk_window_begin_move_drag(native(), GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
}

void WindowImpl::start_resize_dragging(ResizeEdge edge)
{
    auto [x, y] = pointer_on_screen(window_);
    gtk_window_begin_resize_drag(
        native(), window_edge(edge), GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
}

void WindowImpl::set_menu_bar(const MenuBar& bar)
{
    if (destroyed_)
        return;
    int before = menu_bar_->height();
    menu_bar_->show(bar ? MenuBar(linux_menu(*bar)) : std::nullopt);
    int after = menu_bar_->height();
    if (after == before)
        return;
    apply_size_hints();
    // The content area keeps its size: the window grows or shrinks by the bar.
    // A maximized or full-screen window keeps its own size instead.
    if (is_maximized() || is_fullscreen())
        return;
    int width = 0;
    int height = 0;
    gtk_window_get_size(native(), &width, &height);
    gtk_window_resize(native(), std::max(1, width), std::max(1, height - before + after));
}

void WindowImpl::popup_menu(const std::vector<MenuNode>& items, std::optional<LogicalPosition> at)
{
    if (destroyed_)
        return;
    popup_ = std::make_unique<PopupMenuView>(
        window_, linux_menu(items), [this](uint64_t key) { shell_.menu_picked(*this, key); });
    std::optional<GdkRectangle> place;
    if (at)
        place = GdkRectangle { to_pixels(at->x), to_pixels(at->y) + menu_bar_->height(), 1, 1 };
    popup_->open(place);
}

void WindowImpl::run_editing_command(EditingCommand command)
{
    if (destroyed_ || webviews_.empty())
        return;
    // The page with the keyboard focus; else the window's first.
    GtkWidget* focus = gtk_window_get_focus(native());
    GtkWidget* target = webviews_.front()->widget();
    for (auto& webview : webviews_)
        if (webview->widget() == focus)
            target = focus;
    gtk::run_editing_command(target, command);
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
    g_signal_handlers_disconnect_by_data(self->content_, self);
    // The shell frees this object later, from the main loop: the core may
    // still hold the reference while it handles the event below.
    self->shell_.window_destroyed(*self);
    if (self->handler_)
        self->handler_(*self, window_event::Destroyed {});
}

gboolean WindowImpl::on_configure(GtkWidget*, GdkEventConfigure*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    // The window's size less what GTK draws around the content itself (its
    // title bar and shadow under Wayland), as inner_size answers; the event's
    // own size counts those in.
    PhysicalSize size = self->inner_size();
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
    gtk_window_set_urgency_hint(self->native(), FALSE);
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
