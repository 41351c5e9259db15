#pragma once

#include "platform/headless/menus.h"
#include "platform/headless/webview_impl.h"
#include "platform/shell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::platform::headless {

class ShellImpl;

// A window as plain state. Geometry is kept in logical pixels and shown in
// physical pixels through the scale factor of the monitor the window is on.
// Geometry, focus and theme changes made through the interface report their
// events the way a toolkit does, later, from the event loop; a close request,
// destruction and changes that a test simulates report at once.
class WindowImpl final : public Window {
public:
    // Decorations add a title bar of this logical height above the content, and
    // a menu bar adds this height below the title bar.
    static constexpr double title_bar_height = 30;
    static constexpr double menu_bar_height = 24;

    WindowImpl(ShellImpl& shell, uint64_t id, const WindowParams& spec, WindowEventHandler handler);

    const std::string& label() const override { return spec_.label; }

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
    bool is_maximizable() const override;
    bool is_minimizable() const override;
    bool is_closable() const override;
    bool is_decorated() const override;
    bool is_always_on_top() const override;
    bool is_enabled() const override;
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

    // --- Inspection for tests ---
    // The menu bar as last handed over (see kept_menu), and how often it was.
    const MenuBar& menu_bar() const { return menu_bar_; }
    int menu_bar_updates() const { return menu_bar_updates_; }
    const std::vector<ShownPopup>& popups() const { return popups_; }
    // The check states as drawn in the bar and in the last context menu.
    const DrawnChecks& bar_checks() const { return bar_checks_; }
    const DrawnChecks& popup_checks() const { return popup_checks_; }
    // A user's click on the item `key`: a check item drawn in the bar (or else
    // in the last context menu) flips as the toolkit flips it; every item then
    // reports its activation. False when nothing listens for menu picks.
    bool click_menu_item(uint64_t key);
    const std::vector<EditingCommand>& editing_commands() const { return editing_commands_; }
    uint64_t id() const { return id_; }
    // The spec the window was created with (later changes are not written back).
    const WindowParams& spec() const { return spec_; }
    ImageView icon() const { return icon_; }
    LogicalSize logical_inner_size() const { return inner_; }
    LogicalPosition logical_outer_position() const { return position_; }
    std::optional<LogicalSize> min_inner_size() const { return min_; }
    std::optional<LogicalSize> max_inner_size() const { return max_; }
    std::optional<Theme> theme_override() const { return theme_override_; }
    WebViewImpl* find_webview(std::string_view label);
    bool has_shadow() const { return shadow_; }
    bool is_always_on_bottom() const { return always_on_bottom_; }
    bool is_visible_on_all_workspaces() const { return visible_on_all_workspaces_; }
    bool is_content_protected() const { return content_protected_; }
    bool skips_taskbar() const { return skip_taskbar_; }
    bool is_simple_fullscreen() const { return simple_fullscreen_; }
    std::optional<Rgba> background_color() const { return background_color_; }
    TitleBarStyle title_bar_style() const { return title_bar_style_; }
    std::optional<WindowMaterial> material() const { return material_; }
    // The attention requests made since the window last had the focus.
    const std::vector<UserAttention>& attention_requests() const { return attention_requests_; }
    const std::string& cursor_icon() const { return cursor_icon_; }
    bool is_cursor_visible() const { return cursor_visible_; }
    bool is_cursor_grabbed() const { return cursor_grabbed_; }
    bool ignores_cursor_events() const { return ignore_cursor_events_; }
    int move_drags() const { return move_drags_; }
    std::optional<ResizeEdge> last_resize_drag() const { return last_resize_drag_; }

    // --- Used by the shell ---
    // Applies what the toolkit would have changed, then reports the event.
    void simulate(const WindowEvent&);
    void report_menu_pick(uint64_t key);
    void report(const WindowEvent&);
    bool is_destroyed() const { return destroyed_; }
    void mark_destroyed() { destroyed_ = true; }
    void set_focused_state(bool focused);
    bool is_focusable() const { return focusable_; }

    // --- Used by web views ---
    void focus_webview(WebViewImpl& webview);
    std::unique_ptr<WebViewImpl> release_webview(WebViewImpl& webview);
    void adopt_webview(std::unique_ptr<WebViewImpl> webview);
    // False when the window does not hold it (any more).
    bool close_webview(WebViewImpl& webview);

private:
    struct SavedGeometry {
        LogicalSize inner;
        LogicalPosition position;
    };

    LogicalSize clamp(LogicalSize) const;
    double frame_height() const
    {
        return (decorated_ ? title_bar_height : 0) + (menu_bar_ ? menu_bar_height : 0);
    }
    int32_t to_physical(double logical) const;
    PhysicalSize to_physical(LogicalSize) const;
    // Changes the geometry and posts Resized / Moved for what changed.
    void change_geometry(LogicalSize inner, LogicalPosition position);
    void post(WindowEvent);
    void blur();

    ShellImpl& shell_;
    uint64_t id_;
    WindowParams spec_;
    WindowEventHandler handler_;
    std::vector<std::unique_ptr<WebViewImpl>> webviews_;

    std::string title_;
    LogicalSize inner_;
    LogicalPosition position_;
    std::optional<LogicalSize> min_;
    std::optional<LogicalSize> max_;
    std::optional<double> scale_override_;
    std::optional<SavedGeometry> restore_to_;
    bool visible_;
    bool focused_ { false };
    bool focusable_;
    bool maximized_ { false };
    bool minimized_ { false };
    bool fullscreen_ { false };
    bool resizable_;
    bool maximizable_;
    bool minimizable_;
    bool closable_;
    bool decorated_;
    bool always_on_top_;
    std::optional<Theme> theme_override_;
    ImageView icon_;
    std::vector<uint8_t> icon_pixels_; // a set icon's own copy; the spec's icon is borrowed
    bool enabled_ { true };
    bool shadow_;
    bool always_on_bottom_;
    bool visible_on_all_workspaces_;
    bool content_protected_;
    bool skip_taskbar_;
    bool simple_fullscreen_ { false };
    std::optional<Rgba> background_color_;
    TitleBarStyle title_bar_style_ { TitleBarStyle::Visible };
    std::optional<WindowMaterial> material_;
    std::vector<UserAttention> attention_requests_;
    std::string cursor_icon_ { "default" };
    bool cursor_visible_ { true };
    bool cursor_grabbed_ { false };
    bool ignore_cursor_events_ { false };
    int move_drags_ { 0 };
    std::optional<ResizeEdge> last_resize_drag_;
    MenuBar menu_bar_;
    int menu_bar_updates_ { 0 };
    std::vector<ShownPopup> popups_;
    DrawnChecks bar_checks_ { [this](uint64_t key) { report_menu_pick(key); } };
    DrawnChecks popup_checks_ { [this](uint64_t key) { report_menu_pick(key); } };
    std::vector<EditingCommand> editing_commands_;
    // Closed web views stay allocated as long as the window: a caller may
    // still hold the reference it closed them through.
    std::vector<std::unique_ptr<WebViewImpl>> closed_webviews_;
    bool destroyed_ { false };
    bool reporting_ { false };
};

} // namespace pelmora::platform::headless
