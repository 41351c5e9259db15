/*
 * Builds the commands that each change one property of a window or of the application. Most rows
 * go through `setter`, which ties a command name and a typed `value` to a small callback, finds
 * the target window on the main thread and answers null. Sizes and positions are converted inside
 * the callback, since the scale factor is known only once the window is found. Several enums cross
 * to the platform by plain casts, which hold only while both sides keep the same order. The icon
 * command is registered apart, because making its image can fail.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/services.h"
#include "commands/caller_table.h"
#include "commands/image_resource.h"
#include "commands/shapes.h"
#include "commands/window_commands.h"
#include "commands/window_target.h"
#include "platform/extent.h"

namespace pelmora::commands {

namespace {

// The shapes and the platform list their variants in the same order.
static_assert(static_cast<int>(config::Effect::UnderPageBackground)
    == static_cast<int>(platform::Material::UnderPageBackground));
// `Inactive` is the third state on the config side, value 2, so the platform's must be 2 as well.
// Adding or removing an earlier enumerator on one side alone stops the build; two earlier ones
// changing places does not, so their order has to be kept by hand.
static_assert(
    static_cast<int>(config::EffectState::Inactive) == static_cast<int>(platform::MaterialState::Inactive));
static_assert(static_cast<int>(ResizeEdge::West) == static_cast<int>(platform::ResizeEdge::West));
static_assert(static_cast<int>(ProgressStatus::Error) == static_cast<int>(platform::ProgressStatus::Error));

// A setter reads `value` as T (std::optional<T> where null is allowed) and hands
// it to `apply(window, value)`, or to `apply(shell, value)` for what belongs to
// the application (the launcher icon), though the call still names a window.
template<typename T, typename Apply> Command setter(std::string_view name, Apply apply)
{
    return answering(
        name, RunsOn::main_thread,
        [apply](const Invocation& call, const T& value) -> Outcome {
            return on_target_window(call, [&](platform::Window& window) -> Outcome {
                // Chosen at compile time by what `apply` accepts. The shell form also runs inside
                // on_target_window, so a badge or progress call that names an unknown label fails
                // with the window-not-found message and changes nothing.
                if constexpr (std::is_invocable_v<const Apply&, platform::Shell&, const T&>)
                    apply(call.services.shell(), value);
                else
                    apply(window, value);
                return nullptr;
            });
        },
        arg_for<T>("value"));
}

// An absent size stays absent instead of turning into 0 x 0, so set_min_size and set_max_size can
// hand the platform "no bound" for null.
std::optional<platform::LogicalSize> logical_bound(const std::optional<Size>& size, double scale)
{
    if (!size)
        return std::nullopt;
    return to_logical(*size, scale);
}

// Replaces both bounds on each call: a pair with neither width nor height given reaches the window
// as nullopt, not as the bound it had before.
void set_size_constraints(platform::Window& window, const SizeBounds& bounds)
{
    double scale = window.scale_factor();
    // `otherwise` is already a logical length, so it is returned as it stands and only a given
    // bound is scaled.
    auto length = [scale](const std::optional<PixelLength>& bound, double otherwise) {
        return bound ? to_logical(*bound, scale) : otherwise;
    };
    // A bound on one dimension leaves the other free.
    std::optional<platform::LogicalSize> min;
    // A min_width that converts to 400 with no min_height gives 400 x 0. For the maximum the free
    // side is unbounded_extent instead, as a 0 there would be the tightest limit, not the loosest.
    if (bounds.min_width || bounds.min_height)
        min = platform::LogicalSize { length(bounds.min_width, 0), length(bounds.min_height, 0) };
    std::optional<platform::LogicalSize> max;
    if (bounds.max_width || bounds.max_height)
        max = platform::LogicalSize { length(bounds.max_width, platform::unbounded_extent),
            length(bounds.max_height, platform::unbounded_extent) };
    window.set_min_inner_size(min);
    window.set_max_inner_size(max);
}

platform::TitleBarStyle title_bar_style(config::TitleBarMode mode)
{
    // Mapped by name, so the two enums need not share an order. `Visible` leaves the switch for
    // the final return, which also gives any value outside the list a result; with no default
    // label, a compiler can warn about a mode added later.
    switch (mode) {
    case config::TitleBarMode::Transparent:
        return platform::TitleBarStyle::Transparent;
    case config::TitleBarMode::Overlay:
        return platform::TitleBarStyle::Overlay;
    case config::TitleBarMode::Visible:
        break;
    }
    return platform::TitleBarStyle::Visible;
}

// The first material of the list, with its state and radius; nothing to do
// when the list holds none (or the value is null).
void set_effects(platform::Window& window, const std::optional<EffectsArg>& effects)
{
    if (!effects)
        return;
    auto material = chosen_material(effects->spec);
    // Returning here leaves the window as it is, so neither null nor a list without a usable
    // material takes away a material set by an earlier call.
    if (!material)
        return;
    platform::WindowMaterial applied { .material = static_cast<platform::Material>(*material),
        .state = std::nullopt,
        .radius = effects->spec.radius };
    // A state that was not given stays nullopt, so the platform can tell it from the enumerator
    // with value 0.
    if (effects->spec.state)
        applied.state = static_cast<platform::MaterialState>(*effects->spec.state);
    window.set_material(applied);
}

// The image is made before the window is looked up, so an image error is reported even when the
// label matches no window. The window receives only a view of the pixels, and `image` stays in
// this frame so that they outlive the set_icon call.
Outcome set_icon(const Invocation& call, ImageArg value)
{
    auto image = image_for_use(std::move(value), call.services.resources(), caller_table(call));
    if (!image)
        return std::unexpected(std::move(image.error()));
    return on_target_window(call, [&](platform::Window& window) -> Outcome {
        window.set_icon((*image)->view());
        return nullptr;
    });
}

// Without a status, `bar.status` keeps the value that ProgressBar starts with. The progress is
// copied as it came, with no range check at this point.
platform::ProgressBar progress_bar(const ProgressArg& value)
{
    platform::ProgressBar bar;
    if (value.status)
        bar.status = static_cast<platform::ProgressStatus>(*value.status);
    bar.progress = value.progress;
    return bar;
}

} // namespace

// A callback's first parameter decides what its row acts on: a Window is the target window, a
// Shell the whole application. Where `value` may be null, the row settles what null means: the
// size, theme, colour and badge rows pass it on as nullopt, while set_effects and
// request_user_attention do nothing.
std::vector<Command> window_setter_commands()
{
    return {
        setter<std::string>(
            "set_title", [](platform::Window& w, const std::string& title) { w.set_title(title); }),
        setter<Size>("set_size",
            [](platform::Window& w, const Size& size) {
                // The scale factor is that of the window being changed, which may differ from the
                // caller's when `label` names another window.
                w.set_inner_size(to_logical(size, w.scale_factor()));
            }),
        setter<std::optional<Size>>("set_min_size",
            [](platform::Window& w, const std::optional<Size>& size) {
                w.set_min_inner_size(logical_bound(size, w.scale_factor()));
            }),
        setter<std::optional<Size>>("set_max_size",
            [](platform::Window& w, const std::optional<Size>& size) {
                w.set_max_inner_size(logical_bound(size, w.scale_factor()));
            }),
        setter<SizeBounds>("set_size_constraints", set_size_constraints),
        setter<Position>("set_position",
            [](platform::Window& w, const Position& position) {
                w.set_outer_position(to_logical(position, w.scale_factor()));
            }),
        setter<Position>("set_cursor_position",
            [](platform::Window& w, const Position& position) {
                w.set_cursor_position(to_logical(position, w.scale_factor()));
            }),
        setter<CursorName>("set_cursor_icon",
            [](platform::Window& w, CursorName cursor) {
                w.set_cursor_icon(std::string(css_cursor_name(cursor)));
            }),
        setter<std::optional<ThemeArg>>("set_theme",
            [](platform::Window& w, const std::optional<ThemeArg>& theme) {
                // Null has to arrive as nullopt and not as some default theme: in the window
                // settings, no theme means following the system.
                w.set_theme(theme ? std::optional(theme->theme) : std::nullopt);
            }),
        setter<std::optional<platform::Rgba>>("set_background_color",
            [](platform::Window& w, const std::optional<platform::Rgba>& color) {
                w.set_background_color(color);
            }),
        setter<TitleBarArg>("set_title_bar_style",
            [](platform::Window& w, const TitleBarArg& style) {
                w.set_title_bar_style(title_bar_style(style.mode));
            }),
        setter<std::optional<EffectsArg>>("set_effects", set_effects),
        answering("set_icon", RunsOn::main_thread, set_icon, arg<ImageArg>("value")),
        // Null asks for nothing.
        setter<std::optional<AttentionRequest>>("request_user_attention",
            [](platform::Window& w, const std::optional<AttentionRequest>& request) {
                // Mapped by name and not by cast, so the enums may differ in order; a request
                // other than `Critical` counts as `Informational`.
                if (request)
                    w.request_user_attention(*request == AttentionRequest::Critical
                            ? platform::UserAttention::Critical
                            : platform::UserAttention::Informational);
            }),
        setter<ResizeEdge>("start_resize_dragging",
            [](platform::Window& w, ResizeEdge edge) {
                // This cast gives the right edge only while both ResizeEdge enums list their edges
                // in the same order, which the assertion on `West` helps to keep.
                w.start_resize_dragging(static_cast<platform::ResizeEdge>(edge));
            }),
        setter<std::optional<int64_t>>("set_badge_count",
            [](platform::Shell& shell, const std::optional<int64_t>& count) {
                // Null and 0 stay distinct: the shell gets nullopt for the one and a count of 0
                // for the other.
                shell.set_badge_count(count);
            }),
        setter<std::optional<std::string>>("set_badge_label",
            [](platform::Shell& shell, const std::optional<std::string>& label) {
                shell.set_badge_label(label);
            }),
        setter<ProgressArg>("set_progress_bar",
            [](platform::Shell& shell, const ProgressArg& value) {
                shell.set_progress_bar(progress_bar(value));
            }),
    };
}

} // namespace pelmora::commands
