#pragma once

// Objective-C++ only. A window: an NSWindow whose content view holds the web
// views, stacked in creation order. Sizes and positions come in as logical
// pixels (points) and go out as physical ones (points times the backing scale).

#import <AppKit/AppKit.h>

#include "platform/shell.h"

#include <memory>
#include <vector>

@class PelmoraWindow;
@class PelmoraWindowDelegate;
@class PelmoraContentView;
@class NSVisualEffectView;

namespace pelmora::platform::macos {

class ShellImpl;
class WebViewImpl;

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
    bool is_minimizable() const override;
    bool is_closable() const override;
    bool is_decorated() const override;
    bool is_always_on_top() const override;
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

    // --- For the shell, the delegate and the web views ---
    NSWindow* ns_window() const;
    const MenuBar& menu_bar() const { return menu_bar_; }
    void emit(const WindowEvent& event);
    void theme_may_have_changed();
    void scale_may_have_changed();
    void became_key();
    void fullscreen_transition_ended();
    // The last left mouse-down in one of the window's web views: a window drag starts from it.
    void mouse_went_down(NSEvent* event);
    // Nothing reaches the core from here on: the handler, the delegates and the
    // web views' engine callbacks let go. Also for the shell, before it frees windows.
    void detach();
    // The cursor the core asked for, if it asked: the web view sets its own on
    // every move of the pointer, and calls this after it.
    void reapply_cursor() const;
    std::unique_ptr<WebViewImpl> release_webview(WebViewImpl& webview);
    void adopt_webview(std::unique_ptr<WebViewImpl> webview);
    NSView* content_view() const;

private:
    void apply_cursor() const;
    void set_style_flag(NSWindowStyleMask flag, bool on);
    void apply_zoom_button();
    LogicalSize logical_inner_size() const;
    PhysicalPosition physical_top_left(NSRect frame) const;

    ShellImpl& shell_;
    std::string label_;
    WindowEventHandler handler_;
    PelmoraWindow* window_;
    PelmoraWindowDelegate* delegate_;
    PelmoraContentView* content_;
    NSVisualEffectView* material_view_ { nil };
    std::vector<std::unique_ptr<WebViewImpl>> webviews_;
    MenuBar menu_bar_;
    std::optional<LogicalSize> min_inner_size_;
    bool maximizable_;
    bool enabled_ { true };
    bool destroyed_ { false };
    bool cursor_hidden_ { false };
    bool cursor_grabbed_ { false };
    bool cursor_requested_ { false };
    bool fullscreen_transition_ { false };
    NSEvent* last_mouse_down_ { nil };
    std::string cursor_icon_ { "default" };
    double reported_scale_;
    Theme reported_theme_;
    // Simple full screen: the frame and style to go back to.
    bool simple_fullscreen_ { false };
    NSRect frame_before_simple_fullscreen_ {};
    NSWindowStyleMask style_before_simple_fullscreen_ { 0 };
};

} // namespace pelmora::platform::macos
