/*
 * Turns window settings records into native windows and web views. Both ways of making a window
 * pass the same label check and the same parameter builder, so a refused label leaves nothing
 * behind. The creation callback runs last, once the objects it receives exist. The address each
 * web view was opened with is kept by label for later lookup.
 */
#include "shell/window_factory.h"

#include "platform/extent.h"
#include "shell/window_label.h"
#include "shell/window_placement.h"

#include <algorithm>

namespace pelmora::shell {

namespace {

// Tests a logical point against a monitor given in physical pixels, so the monitor is divided by
// its own scale first. The right and bottom edges are excluded: at scale 2, a monitor at 0 that is
// 3840 wide holds x from 0 up to, but not including, 1920.
bool contains(const platform::MonitorInfo& monitor, double x, double y)
{
    double scale = monitor.scale_factor;
    double left = monitor.position.x / scale;
    double top = monitor.position.y / scale;
    return x >= left && x < left + monitor.size.width / scale && y >= top
        && y < top + monitor.size.height / scale;
}

// The display a new window opens on: the one holding its requested corner,
// else the primary one.
std::optional<platform::MonitorInfo> target_monitor(
    const config::WindowConfig& config, const platform::Shell& shell)
{
    // A corner needs both coordinates; with just one of them set, the primary monitor is used.
    if (config.x && config.y)
        for (const auto& monitor : shell.monitors())
            if (contains(monitor, *config.x, *config.y))
                return monitor;
    return shell.primary_monitor();
}

// Shrinks the content so that it fits the work area less the margin (physical pixels).
platform::LogicalSize fit_work_area(
    platform::LogicalSize size, const platform::MonitorInfo& monitor, config::OverflowMargin margin)
{
    double scale = monitor.scale_factor;
    // The margin comes off in physical pixels, before the division: a work area 1920 wide less a
    // margin of 20 at scale 2 leaves 950. Working in double lets a margin larger than the area go
    // negative instead of wrapping round.
    double width = (static_cast<double>(monitor.work_area.size.width) - margin.width) / scale;
    double height = (static_cast<double>(monitor.work_area.size.height) - margin.height) / scale;
    // The lower limit of 1 covers a margin that eats up the whole work area. A size that already
    // fits is never enlarged.
    size.width = std::min(size.width, std::max(width, 1.0));
    size.height = std::min(size.height, std::max(height, 1.0));
    return size;
}

// The setting may be absent, a flag or a margin. True means a default margin, while false gives
// the same result as leaving the setting out: no shrinking.
std::optional<config::OverflowMargin> overflow_margin(const config::WindowConfig& config)
{
    if (!config.prevent_overflow)
        return std::nullopt;
    if (const auto* margin = std::get_if<config::OverflowMargin>(&*config.prevent_overflow))
        return *margin;
    if (std::get<bool>(*config.prevent_overflow))
        return config::OverflowMargin {};
    return std::nullopt;
}

} // namespace

platform::WindowParams window_params(
    const config::WindowConfig& config, platform::ImageView icon, const platform::Shell& shell)
{
    platform::WindowParams spec;
    spec.label = config.label;
    spec.title = config.title;
    spec.inner_size = { config.width, config.height };
    // A record may bound one dimension only; the other is then left free.
    if (config.min_width || config.min_height)
        spec.min_inner_size
            = platform::LogicalSize { config.min_width.value_or(0), config.min_height.value_or(0) };
    // A missing maximum needs the unbounded value, since the 0 used for a missing minimum would
    // here be the tightest limit.
    if (config.max_width || config.max_height)
        spec.max_inner_size = platform::LogicalSize { config.max_width.value_or(platform::unbounded_extent),
            config.max_height.value_or(platform::unbounded_extent) };

    auto monitor = target_monitor(config, shell);
    // Size is settled before position, because centring must use the shrunk size. Without a known
    // monitor the requested size stays.
    if (auto margin = overflow_margin(config); margin && monitor)
        spec.inner_size = fit_work_area(spec.inner_size, *monitor, *margin);
    // Centring wins over x and y. If no monitor is known, x and y still apply when both are set;
    // otherwise the position stays unset.
    if (config.center && monitor)
        spec.position = centred_position(*monitor, spec.inner_size);
    else if (config.x && config.y)
        spec.position = platform::LogicalPosition { *config.x, *config.y };

    spec.resizable = config.resizable;
    spec.maximizable = config.maximizable;
    spec.minimizable = config.minimizable;
    spec.closable = config.closable;
    spec.decorations = config.decorations;
    spec.visible = config.visible;
    spec.focus = config.focus;
    spec.focusable = config.focusable;
    spec.fullscreen = config.fullscreen;
    spec.maximized = config.maximized;
    spec.always_on_top = config.always_on_top;
    spec.always_on_bottom = config.always_on_bottom;
    spec.skip_taskbar = config.skip_taskbar;
    spec.shadow = config.shadow;
    spec.transparent = config.transparent;
    spec.visible_on_all_workspaces = config.visible_on_all_workspaces;
    spec.content_protected = config.content_protected;
    spec.theme = config.theme;
    spec.background_color = config.background_color;
    spec.icon = icon;
    return spec;
}

platform::WebViewParams webview_params(
    const config::WindowConfig& config, std::vector<std::string> init_scripts)
{
    platform::WebViewParams spec;
    spec.label = config.label;
    spec.url = config.url.target.href();
    spec.init_scripts = std::move(init_scripts);
    spec.user_agent = config.user_agent;
    spec.background_color = config.background_color;
    spec.drag_drop_enabled = config.drag_drop_enabled;
    spec.javascript_disabled = config.javascript_disabled;
    spec.incognito = config.incognito;
    spec.zoom_hotkeys_enabled = config.zoom_hotkeys_enabled;
    return spec;
}

WindowFactory::WindowFactory(platform::Shell& shell, platform::ImageView default_icon,
    InitScripts init_scripts, platform::WindowEventHandler on_window_event, Created on_created)
    : shell_(shell)
    , default_icon_(default_icon)
    , init_scripts_(std::move(init_scripts))
    , on_window_event_(std::move(on_window_event))
    , on_created_(std::move(on_created))
{
}

std::expected<platform::Window*, std::string> WindowFactory::create_window(const config::WindowConfig& config)
{
    auto window = create_bare_window(config);
    if (window && on_created_)
        on_created_(**window, nullptr);
    return window;
}

std::expected<platform::Window*, std::string> WindowFactory::create_bare_window(
    const config::WindowConfig& config)
{
    // Checked before the shell is asked for anything, so a refusal has nothing to undo.
    if (auto allowed = check_new_window_label(shell_, config.label); !allowed)
        return std::unexpected(allowed.error());
    return shell_.create_window(window_params(config, default_icon_, shell_), on_window_event_);
}

std::expected<platform::WebView*, std::string> WindowFactory::create_webview_window(
    const config::WindowConfig& config)
{
    auto window = create_bare_window(config);
    if (!window)
        return std::unexpected(window.error());

    auto spec = webview_params(config, init_scripts_(config.label, config.label));
    std::string address = spec.url;
    auto webview = (*window)->create_webview(spec);
    if (!webview) {
        (*window)->destroy();
        return std::unexpected(webview.error());
    }
    // Stored before the callback, which can therefore already look the address up. A label may be
    // taken again once its window is gone, and the new address then replaces the old one.
    opened_addresses_.insert_or_assign(config.label, std::move(address));
    if (on_created_)
        on_created_(**window, *webview);
    return *webview;
}

// Gives the address from creation time; later navigation does not change it.
std::optional<std::string> WindowFactory::opened_address(std::string_view webview_label) const
{
    auto found = opened_addresses_.find(webview_label);
    if (found == opened_addresses_.end())
        return std::nullopt;
    return found->second;
}

} // namespace pelmora::shell
