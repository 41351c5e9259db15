/*
 * Models a window as plain state: geometry, flags, menus and the web views it owns, with no
 * display behind it. Geometry is kept in logical pixels and becomes physical when read, with the
 * scale of the monitor under the window's center unless a simulated scale overrides it. Changes
 * made by the program go through change_geometry() and post(), which hands events to the shell by
 * window id. Simulated user actions and close requests go through report(), which calls the
 * handler directly. Handing over the focus and destroying a window are left to the shell, since
 * they reach beyond one window.
 */
#include "platform/headless/window_impl.h"

#include "platform/headless/shell_impl.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace pelmora::platform::headless {

namespace {

// Monitor geometry is physical and window positions are logical, hence the division: a work area
// starting at y 64 on a scale 2 monitor starts at logical y 32. Without a monitor the origin is
// used.
LogicalPosition work_area_origin(const std::optional<MonitorInfo>& monitor)
{
    if (!monitor)
        return {};
    return { monitor->work_area.position.x / monitor->scale_factor,
        monitor->work_area.position.y / monitor->scale_factor };
}

} // namespace

WindowImpl::WindowImpl(ShellImpl& shell, uint64_t id, const WindowParams& spec, WindowEventHandler handler)
    : shell_(shell)
    , id_(id)
    , spec_(spec)
    , handler_(std::move(handler))
    , title_(spec.title)
    , min_(spec.min_inner_size)
    , max_(spec.max_inner_size)
    , visible_(spec.visible)
    , focusable_(spec.focusable)
    , resizable_(spec.resizable)
    , maximizable_(spec.maximizable)
    , minimizable_(spec.minimizable)
    , closable_(spec.closable)
    , decorated_(spec.decorations)
    , always_on_top_(spec.always_on_top)
    , theme_override_(spec.theme)
    , icon_(spec.icon)
    , shadow_(spec.shadow)
    , always_on_bottom_(spec.always_on_bottom)
    , visible_on_all_workspaces_(spec.visible_on_all_workspaces)
    , content_protected_(spec.content_protected)
    , skip_taskbar_(spec.skip_taskbar)
    , background_color_(spec.background_color)
{
    // The order matters. maximize() and set_fullscreen() find their monitor from the size and
    // position set here, and maximize() does nothing once the window is full screen. Maximizing
    // first also leaves the normal geometry in `restore_to_`. Events stay off until `reporting_`
    // is set at the end.
    inner_ = clamp(spec.inner_size);
    position_ = spec.position ? *spec.position : work_area_origin(shell_.primary_monitor());
    if (spec.maximized)
        maximize();
    if (spec.fullscreen)
        set_fullscreen(true);
    reporting_ = true;
}

std::expected<WebView*, std::string> WindowImpl::create_webview(const WebViewParams& spec)
{
    shell_.check_main_thread("Window::create_webview");
    // Both checks come before anything is stored, so a refused call leaves the window as it was.
    // An injected error wins over a taken label.
    if (auto error = shell_.create_webview_error())
        return std::unexpected(*error);
    if (shell_.webview_label_taken(spec.label))
        return std::unexpected(fmt::format("headless: a web view labelled `{}` exists", spec.label));
    webviews_.push_back(std::make_unique<WebViewImpl>(shell_, *this, spec));
    shell_.note_webview_created();
    // The pointer stays valid when `webviews_` grows, because the vector holds owning pointers and
    // not the views themselves.
    return webviews_.back().get();
}

std::vector<WebView*> WindowImpl::webviews()
{
    std::vector<WebView*> all;
    for (auto& webview : webviews_)
        all.push_back(webview.get());
    return all;
}

WebViewImpl* WindowImpl::find_webview(std::string_view label)
{
    for (auto& webview : webviews_)
        if (webview->label() == label)
            return webview.get();
    return nullptr;
}

std::string WindowImpl::title() const
{
    return title_;
}
void WindowImpl::set_title(const std::string& title)
{
    title_ = title;
}

// A simulated scale wins over the monitor's and stays in force wherever the window moves. With
// neither an override nor a monitor the scale is 1.
double WindowImpl::scale_factor() const
{
    if (scale_override_)
        return *scale_override_;
    auto monitor = current_monitor();
    return monitor ? monitor->scale_factor : 1.0;
}

// The window belongs to the monitor under the center of its outer area, frame included. At
// position (100, 50) with content 800 x 600 and a frame height of 30, the point looked up is (500,
// 365).
std::optional<MonitorInfo> WindowImpl::current_monitor() const
{
    return shell_.monitor_at(
        { position_.x + inner_.width / 2, position_.y + (frame_height() + inner_.height) / 2 });
}

int32_t WindowImpl::to_physical(double logical) const
{
    return static_cast<int32_t>(std::lround(logical * scale_factor()));
}

PhysicalSize WindowImpl::to_physical(LogicalSize size) const
{
    return { static_cast<uint32_t>(std::lround(size.width * scale_factor())),
        static_cast<uint32_t>(std::lround(size.height * scale_factor())) };
}

PhysicalSize WindowImpl::inner_size() const
{
    return to_physical(inner_);
}

// The heights are added before rounding, so the sum is rounded once. At scale 1.5, content 301
// plus frame 29 gives 495, where rounding each part would give 452 + 44 = 496.
PhysicalSize WindowImpl::outer_size() const
{
    return to_physical(LogicalSize { inner_.width, inner_.height + frame_height() });
}

PhysicalPosition WindowImpl::outer_position() const
{
    return { to_physical(position_.x), to_physical(position_.y) };
}

PhysicalPosition WindowImpl::inner_position() const
{
    return { to_physical(position_.x), to_physical(position_.y + frame_height()) };
}

// The maximum is applied last, so it wins over a larger minimum: with minimum width 800 and
// maximum 600 the result is 600. An absent bound leaves the size alone.
LogicalSize WindowImpl::clamp(LogicalSize size) const
{
    if (min_) {
        size.width = std::max(size.width, min_->width);
        size.height = std::max(size.height, min_->height);
    }
    if (max_) {
        size.width = std::min(size.width, max_->width);
        size.height = std::min(size.height, max_->height);
    }
    return size;
}

void WindowImpl::post(WindowEvent event)
{
    // The state a window is created in is not news to anyone.
    if (reporting_)
        shell_.post_window_event(id_, std::move(event));
}

// Compares physical values, read before and after the change. Moving an 800 x 600 window from a
// scale 1 to a scale 2 monitor therefore posts Resized with 1600 x 1200 although the logical size
// is the same, while a change that rounds to the same pixels posts nothing. Callers clamp the size
// themselves where the bounds should apply.
void WindowImpl::change_geometry(LogicalSize inner, LogicalPosition position)
{
    PhysicalSize old_size = inner_size();
    PhysicalPosition old_position = outer_position();
    inner_ = inner;
    position_ = position;
    if (inner_size() != old_size)
        post(window_event::Resized { inner_size() });
    if (outer_position() != old_position)
        post(window_event::Moved { outer_position() });
}

void WindowImpl::set_inner_size(LogicalSize size)
{
    shell_.check_main_thread("Window::set_inner_size");
    change_geometry(clamp(size), position_);
}

void WindowImpl::set_min_inner_size(std::optional<LogicalSize> size)
{
    // The new bound takes effect at once: a window 300 wide given a minimum width of 400 grows to
    // 400 and posts Resized. One already within the bounds posts nothing.
    min_ = size;
    change_geometry(clamp(inner_), position_);
}

void WindowImpl::set_max_inner_size(std::optional<LogicalSize> size)
{
    max_ = size;
    change_geometry(clamp(inner_), position_);
}

void WindowImpl::set_outer_position(LogicalPosition position)
{
    change_geometry(inner_, position);
}

bool WindowImpl::is_visible() const
{
    return visible_;
}
bool WindowImpl::is_focused() const
{
    return focused_;
}
bool WindowImpl::is_maximized() const
{
    return maximized_;
}
bool WindowImpl::is_minimized() const
{
    return minimized_;
}
bool WindowImpl::is_fullscreen() const
{
    return fullscreen_;
}
bool WindowImpl::is_resizable() const
{
    return resizable_;
}
bool WindowImpl::is_maximizable() const
{
    return maximizable_;
}
bool WindowImpl::is_minimizable() const
{
    return minimizable_;
}
bool WindowImpl::is_closable() const
{
    return closable_;
}
bool WindowImpl::is_decorated() const
{
    return decorated_;
}
bool WindowImpl::is_always_on_top() const
{
    return always_on_top_;
}
bool WindowImpl::is_enabled() const
{
    return enabled_;
}
// The window's own theme wins; without one it follows the system theme.
Theme WindowImpl::theme() const
{
    return theme_override_.value_or(shell_.system_theme());
}

void WindowImpl::show()
{
    visible_ = true;
}

void WindowImpl::hide()
{
    visible_ = false;
    blur();
}

// The early return keeps a window that has no focus from posting a second Blurred, so hide() and
// minimize() can call this in any state.
void WindowImpl::blur()
{
    if (!focused_)
        return;
    focused_ = false;
    post(window_event::Blurred {});
}

void WindowImpl::set_focus()
{
    // A hidden or unfocusable window cannot take the focus; presenting a
    // minimised one restores it.
    if (!visible_ || !focusable_)
        return;
    minimized_ = false;
    // The shell makes the change because the focus may have to leave another window.
    shell_.focus(*this);
}

// Fills the work area so that the frame fits too. On the default monitor the outer area is 1920 x
// 1048, and the content is lower by the frame height. The size bounds are not applied. Without a
// monitor nothing changes, not even the flag.
void WindowImpl::maximize()
{
    if (maximized_ || fullscreen_)
        return;
    auto monitor = current_monitor();
    if (!monitor)
        return;
    double scale = monitor->scale_factor;
    // Must be saved before change_geometry() overwrites both values; unmaximize() goes back to
    // them.
    restore_to_ = SavedGeometry { inner_, position_ };
    maximized_ = true;
    LogicalSize area { monitor->work_area.size.width / scale,
        monitor->work_area.size.height / scale - frame_height() };
    change_geometry(area, work_area_origin(monitor));
}

void WindowImpl::unmaximize()
{
    if (!maximized_)
        return;
    maximized_ = false;
    if (restore_to_)
        change_geometry(restore_to_->inner, restore_to_->position);
    restore_to_.reset();
}

void WindowImpl::minimize()
{
    minimized_ = true;
    blur();
}

void WindowImpl::unminimize()
{
    minimized_ = false;
}

void WindowImpl::set_fullscreen(bool fullscreen)
{
    if (fullscreen == fullscreen_)
        return;
    if (fullscreen) {
        auto monitor = current_monitor();
        if (!monitor)
            return;
        double scale = monitor->scale_factor;
        // A maximized window already has its normal geometry in `restore_to_`. Saving again would
        // replace it with the maximized one, and unmaximize() would have nothing smaller to return
        // to.
        if (!maximized_)
            restore_to_ = SavedGeometry { inner_, position_ };
        fullscreen_ = true;
        // The frame is not drawn in full screen: the content covers the display.
        change_geometry({ monitor->size.width / scale, monitor->size.height / scale - frame_height() },
            { monitor->position.x / scale, monitor->position.y / scale });
        return;
    }
    fullscreen_ = false;
    if (restore_to_ && !maximized_) {
        change_geometry(restore_to_->inner, restore_to_->position);
        restore_to_.reset();
    }
}

void WindowImpl::set_resizable(bool value)
{
    resizable_ = value;
}
void WindowImpl::set_maximizable(bool value)
{
    maximizable_ = value;
}
void WindowImpl::set_minimizable(bool value)
{
    minimizable_ = value;
}
void WindowImpl::set_closable(bool value)
{
    closable_ = value;
}
void WindowImpl::set_decorations(bool value)
{
    decorated_ = value;
}
void WindowImpl::set_always_on_top(bool value)
{
    always_on_top_ = value;
}

void WindowImpl::set_theme(std::optional<Theme> theme)
{
    // The effective themes are compared, not the overrides. With a light system theme, going from
    // no override to Light posts nothing, and going to Dark posts ThemeChanged.
    Theme before = this->theme();
    theme_override_ = theme;
    if (this->theme() != before)
        post(window_event::ThemeChanged { this->theme() });
}

void WindowImpl::set_icon(ImageView icon)
{
    // An ImageView only points at its pixels, so they are copied and `icon_` is aimed at the copy.
    // A 16 x 16 icon takes 1024 bytes; null pixels copy nothing. The pointer is taken after
    // assign(), which may move the buffer.
    size_t bytes = icon.rgba ? size_t { icon.width } * icon.height * 4 : 0;
    icon_pixels_.assign(icon.rgba, icon.rgba + bytes);
    icon_ = { icon_pixels_.data(), icon.width, icon.height };
}

void WindowImpl::set_enabled(bool value)
{
    enabled_ = value;
}
void WindowImpl::set_focusable(bool value)
{
    focusable_ = value;
}
void WindowImpl::set_shadow(bool value)
{
    shadow_ = value;
}
void WindowImpl::set_always_on_bottom(bool value)
{
    always_on_bottom_ = value;
}
void WindowImpl::set_visible_on_all_workspaces(bool value)
{
    visible_on_all_workspaces_ = value;
}
void WindowImpl::set_content_protected(bool value)
{
    content_protected_ = value;
}
void WindowImpl::set_skip_taskbar(bool value)
{
    skip_taskbar_ = value;
}

// Shares the geometry and the saved state of ordinary full screen; the extra flag only records
// which kind was asked for.
void WindowImpl::set_simple_fullscreen(bool value)
{
    simple_fullscreen_ = value;
    set_fullscreen(value);
}

void WindowImpl::set_background_color(std::optional<Rgba> color)
{
    background_color_ = color;
}
void WindowImpl::set_title_bar_style(TitleBarStyle style)
{
    title_bar_style_ = style;
}
void WindowImpl::set_material(const WindowMaterial& material)
{
    material_ = material;
}

void WindowImpl::request_user_attention(UserAttention kind)
{
    // A focused window has the user's attention already.
    if (!focused_)
        attention_requests_.push_back(kind);
}

void WindowImpl::set_cursor_icon(const std::string& css_name)
{
    cursor_icon_ = css_name;
}
void WindowImpl::set_cursor_visible(bool value)
{
    cursor_visible_ = value;
}
void WindowImpl::set_cursor_grab(bool value)
{
    cursor_grabbed_ = value;
}
void WindowImpl::set_ignore_cursor_events(bool value)
{
    ignore_cursor_events_ = value;
}

// The given position is logical and relative to the content area, while the shell's cursor is
// physical and relative to the desktop. With the content at (200, 100) and scale 2, position (10,
// 5) puts the cursor at (220, 110).
void WindowImpl::set_cursor_position(LogicalPosition position)
{
    PhysicalPosition origin = inner_position();
    double scale = scale_factor();
    shell_.set_cursor_position(
        PhysicalPositionF { origin.x + position.x * scale, origin.y + position.y * scale });
}

void WindowImpl::start_dragging()
{
    ++move_drags_;
}
void WindowImpl::start_resize_dragging(ResizeEdge edge)
{
    last_resize_drag_ = edge;
}

void WindowImpl::set_focused_state(bool focused)
{
    focused_ = focused;
    // Gaining the focus answers the pending attention requests; losing it leaves the list alone.
    if (focused)
        attention_requests_.clear();
}

// Sets the state of every open view, so at most one in this window is focused. The focus of the
// window itself does not change.
void WindowImpl::focus_webview(WebViewImpl& webview)
{
    for (auto& each : webviews_)
        each->set_focused_state(each.get() == &webview);
}

// Hands ownership to the caller, or returns null when this window does not hold the view, as after
// it was closed. The pointer is moved out before the erase, which would otherwise destroy the
// view.
std::unique_ptr<WebViewImpl> WindowImpl::release_webview(WebViewImpl& webview)
{
    auto found = std::ranges::find_if(webviews_, [&](const auto& owned) { return owned.get() == &webview; });
    if (found == webviews_.end())
        return nullptr;
    auto released = std::move(*found);
    webviews_.erase(found);
    return released;
}

void WindowImpl::adopt_webview(std::unique_ptr<WebViewImpl> webview)
{
    if (webview)
        webviews_.push_back(std::move(webview));
}

// Closing moves the view to a second list instead of freeing it, because WebViewImpl::close()
// still uses the object afterwards. A second close finds nothing and returns false, so Closed is
// not reported twice.
bool WindowImpl::close_webview(WebViewImpl& webview)
{
    auto closed = release_webview(webview);
    if (!closed)
        return false;
    closed_webviews_.push_back(std::move(closed));
    return true;
}

void WindowImpl::set_menu_bar(const MenuBar& bar)
{
    shell_.check_main_thread("Window::set_menu_bar");
    // The bar sits inside the window: the window grows or shrinks by it, and
    // the content area keeps its size.
    menu_bar_ = bar ? MenuBar { kept_menu(*bar) } : std::nullopt;
    ++menu_bar_updates_;
    // Without a bar an empty list is mirrored, so no items of the former bar remain.
    bar_checks_.mirror(menu_bar_ ? *menu_bar_ : std::vector<MenuNode> {});
}

void WindowImpl::popup_menu(const std::vector<MenuNode>& items, std::optional<LogicalPosition> at)
{
    shell_.check_main_thread("Window::popup_menu");
    popups_.push_back({ kept_menu(items), at });
    // Each popup starts with fresh check state in place of the previous popup's. It mirrors the
    // kept copy in `popups_`, so the push must come first.
    popup_checks_ = DrawnChecks([this](uint64_t key) { report_menu_pick(key); });
    popup_checks_.mirror(popups_.back().items);
}

// The menu bar is asked first and the latest popup only if the bar does not take the key. A key
// that neither takes is reported directly. The result says whether a menu handler is set, not
// whether an item with that key exists.
bool WindowImpl::click_menu_item(uint64_t key)
{
    shell_.check_main_thread("WindowImpl::click_menu_item");
    if (!shell_.has_menu_handler())
        return false;
    if (!bar_checks_.click(key) && !popup_checks_.click(key))
        report_menu_pick(key);
    return true;
}

void WindowImpl::report_menu_pick(uint64_t key)
{
    shell_.report_menu_pick(*this, key);
}

void WindowImpl::run_editing_command(EditingCommand command)
{
    shell_.check_main_thread("Window::run_editing_command");
    editing_commands_.push_back(command);
}

void WindowImpl::request_close()
{
    shell_.check_main_thread("Window::request_close");
    // Reported at once, as the close button's path does: the handler may
    // destroy the window before this returns.
    report(window_event::CloseRequested {});
}

void WindowImpl::destroy()
{
    shell_.check_main_thread("Window::destroy");
    shell_.destroy_window(*this);
}

void WindowImpl::report(const WindowEvent& event)
{
    if (handler_)
        handler_(*this, event);
}

// Plays an event as if it came from outside. State is changed before the report, so a handler that
// queries the window sees the new values. Reports go straight to the handler and not through
// post(), and a destroyed window ignores them.
void WindowImpl::simulate(const WindowEvent& event)
{
    if (destroyed_)
        return;
    std::visit(
        [this](const auto& happened) {
            using Event = std::decay_t<decltype(happened)>;
            if constexpr (std::is_same_v<Event, window_event::Destroyed>) {
                destroy();
            } else if constexpr (std::is_same_v<Event, window_event::Resized>) {
                // The event's size is physical, so it is divided by the scale before the bounds
                // apply. The report carries the resulting size, not the requested one: at scale 2
                // with minimum width 400, a width of 600 becomes 300, is raised to 400 and is
                // reported as 800.
                double scale = scale_factor();
                inner_ = clamp({ happened.size.width / scale, happened.size.height / scale });
                report(window_event::Resized { inner_size() });
            } else if constexpr (std::is_same_v<Event, window_event::Moved>) {
                // The scale is read before the position changes, since the new position may lie on
                // a monitor with another scale.
                double scale = scale_factor();
                position_ = { happened.position.x / scale, happened.position.y / scale };
                report(happened);
            } else if constexpr (std::is_same_v<Event, window_event::ScaleChanged>) {
                // From here on scale_factor() returns this value. The physical size is divided by
                // the new factor, so 1600 x 1200 at factor 2 is stored as 800 x 600, without
                // applying the bounds.
                scale_override_ = happened.scale_factor;
                inner_ = { happened.size.width / happened.scale_factor,
                    happened.size.height / happened.scale_factor };
                report(happened);
            } else if constexpr (std::is_same_v<Event, window_event::Focused>) {
                // The other windows give up the focus before this one takes it, so that two are
                // not focused when the handler runs.
                shell_.blur_others(*this);
                set_focused_state(true);
                report(happened);
            } else {
                // The flag is cleared directly and not through blur(), which would post a second
                // Blurred besides the report below.
                if constexpr (std::is_same_v<Event, window_event::Blurred>)
                    focused_ = false;
                report(happened);
            }
        },
        event);
}

} // namespace pelmora::platform::headless
