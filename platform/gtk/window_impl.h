#pragma once

#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/menu_impl.h"
#include "platform/gtk/page_first_keys.h"
#include "platform/gtk/webview_impl.h"
#include "platform/shell.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>
#include <vector>

namespace pelmora::platform::gtk {

class ShellImpl;

// A top-level window whose content area is filled by its web views. Sizes and
// positions come in as logical pixels and go out as physical ones (logical
// times the window's scale factor). Its members are defined by job: window_impl.cpp
// (making, state, theme, ending), window_geometry.cpp, window_focus.cpp,
// window_cursor.cpp, window_webviews.cpp, window_menus.cpp and window_signals.cpp.
class WindowImpl final : public Window {
public:
    WindowImpl(ShellImpl& shell, const WindowParams& options, WindowEventHandler handler);
    ~WindowImpl() override;

    const std::string& label() const override { return label_; }

    std::expected<WebView*, std::string> create_webview(const WebViewParams&) override;
    std::vector<WebView*> webviews() override;

    std::string title() const override;
    void set_title(const std::string&) override;

    PhysicalSize inner_size() const override;
    PhysicalSize outer_size() const override;
    PhysicalPosition inner_position() const override;
    PhysicalPosition outer_position() const override;
    double scale_factor() const override;
    std::optional<MonitorInfo> current_monitor() const override;

    void set_inner_size(LogicalSize) override;
    void set_min_inner_size(std::optional<LogicalSize>) override;
    void set_max_inner_size(std::optional<LogicalSize>) override;
    void set_outer_position(LogicalPosition) override;

    bool is_visible() const override;
    bool is_focused() const override;
    bool is_maximized() const override;
    bool is_minimized() const override;
    bool is_fullscreen() const override;
    bool is_resizable() const override;
    bool is_maximizable() const override { return maximizable_; }
    bool is_minimizable() const override { return minimizable_; }
    bool is_closable() const override;
    bool is_decorated() const override;
    bool is_always_on_top() const override { return always_on_top_; }
    bool is_enabled() const override { return enabled_; }
    Theme theme() const override;

    void show() override;
    void hide() override;
    void set_focus() override;
    void maximize() override;
    void unmaximize() override;
    void minimize() override;
    void unminimize() override;
    void set_fullscreen(bool) override;
    void set_resizable(bool) override;
    void set_maximizable(bool) override;
    void set_minimizable(bool) override;
    void set_closable(bool) override;
    void set_decorations(bool) override;
    void set_always_on_top(bool) override;
    void set_theme(std::optional<Theme>) override;
    void set_icon(ImageView) override;

    void set_enabled(bool) override;
    void set_focusable(bool) override;
    void set_shadow(bool) override;
    void set_always_on_bottom(bool) override;
    void set_visible_on_all_workspaces(bool) override;
    void set_content_protected(bool) override;
    void set_skip_taskbar(bool) override;
    void set_simple_fullscreen(bool) override;
    void set_background_color(std::optional<Rgba>) override;
    void set_title_bar_style(TitleBarStyle) override;
    void set_material(const WindowMaterial&) override;
    void request_user_attention(UserAttention) override;

    void set_cursor_icon(const std::string& css_name) override;
    void set_cursor_visible(bool) override;
    void set_cursor_grab(bool) override;
    void set_ignore_cursor_events(bool) override;
    void set_cursor_position(LogicalPosition) override;
    void start_dragging() override;
    void start_resize_dragging(ResizeEdge) override;

    void set_menu_bar(const MenuBar&) override;
    void popup_menu(const std::vector<MenuNode>& items, std::optional<LogicalPosition> at) override;
    void run_editing_command(EditingCommand) override;

    void request_close() override;
    void destroy() override;

    GtkWindow* gtk_window() const { return native(); }

    // Delivers `event` to the core, unless the window is already destroyed.
    void emit(const WindowEvent& event);
    // The system theme changed: report it if this window follows it.
    void system_theme_changed();
    bool destroyed() const { return destroyed_; }
    LogicalSize logical_inner_size() const;

    // Web views moving between windows, and closing on their own.
    std::unique_ptr<WebViewImpl> release_webview(WebViewImpl& webview);
    void adopt_webview(std::unique_ptr<WebViewImpl> webview);
    void close_webview(WebViewImpl& webview);

private:
    // Signals of the toplevel (window_signals.cpp).
    void connect_signals();
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer);
    static void on_destroy(GtkWidget*, gpointer);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer);
    static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer);
    static void on_scale_changed(GObject*, GParamSpec*, gpointer);
    static void on_realize(GtkWidget*, gpointer);
    // The one way a window ends: no callback reaches this object afterwards.
    void tear_down();

    // Geometry, with the menu bar above the content area (window_geometry.cpp).
    int scale() const;
    void apply_size_hints();
    // The window as the user sees it (title bar drawn by GTK, menu bar and
    // content; no shadow), in the coordinates of the toplevel widget.
    GdkRectangle visible_frame() const;
    // Where the content area (below the menu bar) starts in the window, in
    // logical pixels from the window's outer corner.
    std::pair<int, int> content_offset() const;
    // The window's height for a content area of `content` logical pixels.
    int window_height(int content) const;

    // Focus (window_focus.cpp).
    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer);
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer);
    static gboolean on_focus_loss_settled(gpointer);
    void cancel_pending_blur();

    // Hosted web views (window_webviews.cpp).
    static gboolean on_place_webview(GtkOverlay*, GtkWidget*, GdkRectangle*, gpointer);
    void add_webview_widget(WebViewImpl& webview);

    // The pointer (window_cursor.cpp).
    void apply_cursor();

    GtkWindow* native() const { return GTK_WINDOW(window_.get()); }
    void apply_window_functions();
    void report_theme_if_changed();

    ShellImpl& shell_;
    std::string label_;
    WindowEventHandler handler_;
    GObjectRef<GtkWidget> window_;
    GObjectRef<GtkWidget> layout_; // the menu bar above the content area
    GObjectRef<GtkWidget> content_; // an overlay: web views are placed on it one above the other
    std::unique_ptr<MenuBarView> menu_bar_;
    std::unique_ptr<PopupMenuView> popup_;
    std::unique_ptr<PageFirstKeys> page_first_keys_;
    std::vector<std::unique_ptr<WebViewImpl>> webviews_;
    std::optional<LogicalSize> min_inner_size_;
    std::optional<LogicalSize> max_inner_size_;
    bool maximizable_;
    bool minimizable_;
    bool desktop_coordinates_; // X11; false under Wayland (see display_server.h)
    bool always_on_top_;
    bool transparent_;
    bool enabled_ { true };
    GObjectRef<GtkCssProvider> background_css_;
    std::string cursor_icon_ { "default" };
    bool cursor_visible_ { true };
    GdkWindowState state_ { static_cast<GdkWindowState>(0) };
    std::optional<Theme> theme_override_;
    Theme reported_theme_;
    PhysicalSize reported_size_;
    PhysicalPosition reported_position_;
    double reported_scale_;
    bool reported_focus_ { false };
    guint pending_blur_ { 0 };
    bool destroyed_ { false };
};

} // namespace pelmora::platform::gtk
