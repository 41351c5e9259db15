/*
 * Builds a GTK toplevel from its options, changes its state on request and takes it down again.
 * The constructor sets everything up while the window is hidden, records the values later events
 * are compared with, connects the signals and only then shows it. Some state is read back from
 * GTK, some from flags kept here because GTK or the display server does not answer for them.
 * Events go to the core through emit, which falls silent once tear_down has set destroyed_.
 */
#include "platform/gtk/window_impl.h"

#include "platform/gtk/display_server.h"
#include "platform/gtk/shell_impl.h"
#include "platform/gtk/title_bar_buttons.h"
#include "platform/gtk/window_icon.h"
#include "platform/gtk/window_pixels.h"

#include <fmt/format.h>

#include <utility>

namespace pelmora::platform::gtk {

namespace {

void allow_transparency(GtkWidget* window)
{
    GdkScreen* screen = gtk_widget_get_screen(window);
    // Without compositing an alpha visual has nothing to blend with, so the default one stays. The
    // visual counts when the window is realized, hence the call before the first show.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen); visual && gdk_screen_is_composited(screen))
        gtk_widget_set_visual(window, visual);
    // Stops GTK from painting the window's own background over the transparent area.
    gtk_widget_set_app_paintable(window, TRUE);
}

} // namespace

// Members initialize in the order the header declares them: window_ must come before
// desktop_coordinates_, which asks for its display, and that before always_on_top_, which depends
// on it.
WindowImpl::WindowImpl(ShellImpl& shell, const WindowParams& options, WindowEventHandler handler)
    : shell_(shell)
    , label_(options.label)
    , handler_(std::move(handler))
    , window_(GObjectRef<GtkWidget>::retain(gtk_window_new(GTK_WINDOW_TOPLEVEL)))
    , layout_(GObjectRef<GtkWidget>::retain(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)))
    , content_(GObjectRef<GtkWidget>::retain(gtk_overlay_new()))
    , min_inner_size_(options.min_inner_size)
    , max_inner_size_(options.max_inner_size)
    , maximizable_(options.maximizable)
    , minimizable_(options.minimizable)
    , desktop_coordinates_(has_desktop_coordinates(gtk_widget_get_display(window_.get())))
    , always_on_top_(options.always_on_top && desktop_coordinates_)
    , transparent_(options.transparent)
    , theme_override_(options.theme)
{
    GtkWindow* window = native();
    gtk_container_add(GTK_CONTAINER(window), layout_.get());
    // Expands and fills, so the content takes whatever height the menu bar leaves.
    gtk_box_pack_end(GTK_BOX(layout_.get()), content_.get(), TRUE, TRUE, 0);
    gtk_widget_show(layout_.get());
    // The callback captures this, so the bar must not outlive the window object; the destructor
    // resets it.
    menu_bar_ = std::make_unique<MenuBarView>(
        window, GTK_BOX(layout_.get()), [this](uint64_t key) { shell_.menu_picked(*this, key); });
    page_first_keys_ = std::make_unique<PageFirstKeys>(window_.get());
    // The overlay's own child asks for no size, so only the geometry hints
    // bound the window; the web views lie over it where they are placed.
    GtkWidget* base = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(content_.get()), base);
    gtk_widget_show(base);
    gtk_widget_show(content_.get());

    gtk_window_set_title(window, options.title.c_str());
    gtk_window_set_default_size(
        window, to_pixels(options.inner_size.width), to_pixels(options.inner_size.height));
    // Reads menu_bar_->height(), so the menu bar has to exist by now.
    apply_size_hints();
    gtk_window_set_resizable(window, options.resizable);
    gtk_window_set_decorated(window, options.decorations);
    gtk_window_set_deletable(window, options.closable);
    // Both options are needed: a window that cannot take focus must not ask for it when mapped.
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
        allow_transparency(window_.get());
    if (options.background_color)
        set_background_color(options.background_color);
    set_icon(options.icon);
    // Under Wayland the compositor places new windows.
    if (options.position && desktop_coordinates_)
        gtk_window_move(window, to_pixels(options.position->x), to_pixels(options.position->y));
    // GTK remembers these two requests on a hidden window and applies them when it is shown.
    if (options.maximized)
        gtk_window_maximize(window);
    if (options.fullscreen)
        gtk_window_fullscreen(window);
    if (theme_override_)
        shell_.theme_watcher().apply(theme_override_);

    int factor = scale();
    // What the core is taken to know already, in physical pixels: 800 by 600 at scale 2 is stored
    // as 1600 by 1200. A first configure event with that size then raises no Resized.
    reported_size_
        = physical_size(to_pixels(options.inner_size.width), to_pixels(options.inner_size.height), factor);
    // Under Wayland this stays at its default: outer_position returns this same field there, so
    // on_configure never finds a difference to report.
    reported_position_ = options.position && desktop_coordinates_
        ? PhysicalPosition { to_pixels(options.position->x) * factor,
              to_pixels(options.position->y) * factor }
        : PhysicalPosition {};
    reported_scale_ = factor;
    reported_theme_ = theme();

    // After the reported values, which the handlers compare with, and before the show below, so
    // that on_realize and the first configure event are not missed.
    connect_signals();

    if (options.visible) {
        gtk_widget_show(window_.get());
        if (options.focus && options.focusable)
            gtk_window_present(window);
    }
}

WindowImpl::~WindowImpl()
{
    // A window that ended through on_destroy has been torn down already and skips this.
    if (!destroyed_) {
        // Closed by the shell going away: no event reaches the core any more.
        tear_down();
        // on_destroy is disconnected by now, so this neither emits Destroyed nor calls back into
        // the shell.
        gtk_widget_destroy(window_.get());
    }
    webviews_.clear();
    // Before the window's last reference goes: these hold on to it.
    popup_.reset();
    page_first_keys_.reset();
    menu_bar_.reset();
}

void WindowImpl::tear_down()
{
    // Set first, so that emit drops whatever the steps below might raise.
    destroyed_ = true;
    // The idle callback holds a bare pointer to this object and would otherwise run after it is
    // freed.
    cancel_pending_blur();
    for (auto& webview : webviews_)
        webview->detach();
    // These handlers carry this as their data, and the widgets can live on while others hold
    // references to them.
    g_signal_handlers_disconnect_by_data(window_.get(), this);
    g_signal_handlers_disconnect_by_data(content_.get(), this);
}

std::string WindowImpl::title() const
{
    const char* text = gtk_window_get_title(native());
    // GTK returns null for a window without a title, and a std::string cannot be built from null.
    return text ? text : "";
}

void WindowImpl::set_title(const std::string& title)
{
    gtk_window_set_title(native(), title.c_str());
}

bool WindowImpl::is_visible() const
{
    return !destroyed_ && gtk_widget_get_visible(window_.get());
}
bool WindowImpl::is_maximized() const
{
    return !destroyed_ && gtk_window_is_maximized(native());
}
bool WindowImpl::is_minimized() const
{
    // state_ is filled by on_window_state, so the answer changes when the event arrives, not as
    // soon as minimize() returns. The same goes for full screen.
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
    // The window's own override wins; without one it follows the system.
    return theme_override_.value_or(shell_.theme_watcher().system_theme());
}

void WindowImpl::show()
{
    gtk_widget_show(window_.get());
}
void WindowImpl::hide()
{
    gtk_widget_hide(window_.get());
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
    // There is no surface before realization, so earlier changes only update the flags; on_realize
    // calls this again to apply them.
    GdkWindow* surface = destroyed_ ? nullptr : gtk_widget_get_window(window_.get());
    if (!surface)
        return; // set when the window is realized
    if (!desktop_coordinates_) {
        offer_title_bar_buttons(window_.get(), layout_.get(), minimizable_, maximizable_);
        return;
    }
    // The mask is rebuilt in full each time: a fixed-size window that can be minimized and closed
    // but not maximized gets MOVE, MINIMIZE and CLOSE. GDK_FUNC_ALL must stay out, since it turns
    // the other bits into exclusions.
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
    // Returns before storing the flag, so is_always_on_top() keeps answering false under Wayland,
    // as the constructor set it.
    if (!desktop_coordinates_)
        return;
    always_on_top_ = on_top;
    gtk_window_set_keep_above(native(), on_top);
}

void WindowImpl::set_theme(std::optional<Theme> theme)
{
    // Stored before the report, which reads it through theme(). Dropping a light override on a
    // dark system therefore reports dark.
    theme_override_ = theme;
    shell_.theme_watcher().apply(theme);
    report_theme_if_changed();
}

void WindowImpl::set_icon(ImageView image)
{
    // An empty image gives an empty pixbuf, and a null icon makes GTK fall back to the default
    // one.
    gtk_window_set_icon(native(), pixbuf_from_image(image).get());
}

void WindowImpl::set_enabled(bool enabled)
{
    // An insensitive window takes no input; it still moves and closes.
    enabled_ = enabled;
    // Only the content overlay is made insensitive, not the toplevel or the layout around it.
    gtk_widget_set_sensitive(content_.get(), enabled);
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
    GtkStyleContext* style = gtk_widget_get_style_context(window_.get());
    if (!color) {
        // Clearing a colour that was never set does nothing.
        if (background_css_) {
            gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(background_css_.get()));
            background_css_.reset();
        }
        return;
    }
    // The provider is attached once and kept; later colours only reload its CSS, so providers do
    // not pile up on the style context.
    if (!background_css_) {
        background_css_ = GObjectRef<GtkCssProvider>::adopt(gtk_css_provider_new());
        gtk_style_context_add_provider(
            style, GTK_STYLE_PROVIDER(background_css_.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    // CSS wants alpha from 0 to 1: 128 becomes 128 / 255, written 0.5020. fmt ignores the locale
    // here, so the decimal sign is always a point.
    std::string css = fmt::format("window {{ background-color: rgba({}, {}, {}, {:.4f}); }}", color->red,
        color->green, color->blue, color->alpha / 255.0);
    gtk_css_provider_load_from_data(background_css_.get(), css.c_str(), -1, nullptr);
}

void WindowImpl::request_close()
{
    // Only asks, with the same event as the title bar's close button; the window stays until
    // destroy() is called.
    emit(window_event::CloseRequested {});
}

void WindowImpl::destroy()
{
    // GTK runs on_destroy within this call, which tears down, tells the shell and sends Destroyed.
    // The check makes a second call harmless, also from a handler of that event.
    if (!destroyed_)
        gtk_widget_destroy(window_.get());
}

void WindowImpl::emit(const WindowEvent& event)
{
    // on_destroy calls handler_ directly for Destroyed, because destroyed_ is set by then and this
    // would drop it. A handler may destroy the window, so callers that go on afterwards must check
    // destroyed_ again.
    if (!destroyed_ && handler_)
        handler_(*this, event);
}

void WindowImpl::system_theme_changed()
{
    // With an override in place the system's theme does not alter what theme() answers.
    if (!theme_override_)
        report_theme_if_changed();
}

void WindowImpl::report_theme_if_changed()
{
    Theme current = theme();
    if (current == reported_theme_)
        return;
    // Stored before emitting, so a handler that calls set_theme compares with the new value and
    // gets no repeat.
    reported_theme_ = current;
    emit(window_event::ThemeChanged { current });
}

} // namespace pelmora::platform::gtk
