/*
 * Builds a WindowConfig from one JSON object by table lookup. The table pairs the accepted names
 * of a field with a setter, and the index that the object walk reports picks the setter, so the
 * table, the exported list of names and the index kept for `url` must agree on order. Setters
 * write straight into the config being built, and a failed walk returns its message instead of
 * that half-filled config. The window address also needs work when it is absent: its default is
 * resolved once the walk is over.
 */
#include "config/window_config_reader.h"

#include "config/color_reader.h"
#include "config/window_shapes_reader.h"
#include "config/window_url.h"

namespace pelmora::config {

namespace {

using Result = std::expected<void, std::string>;
using Setter = Result (*)(const json::Value&, WindowConfig&, const url::Url* frontend);

// One row of the table below. The setter is a plain function pointer, so a reader that needs the
// frontend address gets it as an argument rather than by capture, and the table can stay
// constexpr. The array's size is written by hand: a row removed without lowering it still compiles
// and leaves a null setter at the end.
struct Field {
    json::FieldNames names;
    Setter set;
};

// A plain typed field.
template<auto Member> Result plain(const json::Value& v, WindowConfig& config, const url::Url*)
{
    // The member's declared type selects the JSON type that is accepted, so changing a type in
    // WindowConfig also changes what records may hold.
    return json::read_into(v, config.*Member);
}

// A field read by a shape reader; null means "not set" when the field is optional.
template<auto Member, auto reader> Result shaped(const json::Value& v, WindowConfig& config, const url::Url*)
{
    auto& slot = config.*Member;
    // Decided at compile time from the member's type: only a member with reset(), such as a
    // std::optional, gets the null branch. For other members null goes on to the reader like any
    // other value.
    if constexpr (requires { slot.reset(); }) {
        if (v.is_null()) {
            slot.reset();
            return {};
        }
    }
    auto value = reader(v);
    // The member is written only after the reader succeeds, so a refused value leaves it as it
    // was.
    if (!value)
        return std::unexpected(std::move(value.error()));
    slot = std::move(*value);
    return {};
}

// The one setter that uses `frontend`. Null is refused here like any other value that is not a
// string; only leaving the key out selects the default address.
Result read_url(const json::Value& v, WindowConfig& config, const url::Url* frontend)
{
    if (!v.is_string())
        return std::unexpected(json::no_matching_variant("WindowUrl"));
    auto resolved = resolve_window_url(v.get_ref<const std::string&>(), frontend);
    if (!resolved)
        return std::unexpected(std::move(resolved.error()));
    config.url = std::move(*resolved);
    return {};
}

Result read_proxy_url(const json::Value& v, WindowConfig& config, const url::Url*)
{
    // Two layers come back: the outer one says whether the value had the right type, the inner one
    // whether it was a string or null. Hence the two tests, and the double dereference further
    // down.
    auto text = json::read<std::optional<std::string>>(v);
    if (!text)
        return std::unexpected(std::move(text.error()));
    if (!*text) {
        // An explicit null clears the proxy, while an empty string is not null and goes on to the
        // URL parser.
        config.proxy_url.reset();
        return {};
    }
    // Parsed without a base, unlike the window address, so the frontend plays no part in what a
    // proxy setting means.
    auto parsed = url::parse(**text);
    if (!parsed)
        return std::unexpected(json::invalid_value(v, parsed.error()));
    config.proxy_url = std::move(*parsed);
    return {};
}

using C = WindowConfig;

// Record order; each field's own name first, then the other accepted names.
constexpr std::array<Field, 61> fields { {
    { { "label" }, plain<&C::label> },
    { { "create" }, plain<&C::create> },
    { { "url" }, read_url },
    { { "userAgent", { "user-agent" } }, plain<&C::user_agent> },
    { { "dragDropEnabled", { "drag-drop-enabled" } }, plain<&C::drag_drop_enabled> },
    { { "center" }, plain<&C::center> },
    { { "x" }, plain<&C::x> },
    { { "y" }, plain<&C::y> },
    { { "width" }, plain<&C::width> },
    { { "height" }, plain<&C::height> },
    { { "minWidth", { "min-width" } }, plain<&C::min_width> },
    { { "minHeight", { "min-height" } }, plain<&C::min_height> },
    { { "maxWidth", { "max-width" } }, plain<&C::max_width> },
    { { "maxHeight", { "max-height" } }, plain<&C::max_height> },
    { { "preventOverflow", { "prevent-overflow" } }, shaped<&C::prevent_overflow, read_prevent_overflow> },
    { { "resizable" }, plain<&C::resizable> },
    { { "maximizable" }, plain<&C::maximizable> },
    { { "minimizable" }, plain<&C::minimizable> },
    { { "closable" }, plain<&C::closable> },
    { { "title" }, plain<&C::title> },
    { { "fullscreen" }, plain<&C::fullscreen> },
    { { "focus" }, plain<&C::focus> },
    { { "focusable" }, plain<&C::focusable> },
    { { "transparent" }, plain<&C::transparent> },
    { { "maximized" }, plain<&C::maximized> },
    { { "visible" }, plain<&C::visible> },
    { { "decorations" }, plain<&C::decorations> },
    { { "alwaysOnBottom", { "always-on-bottom" } }, plain<&C::always_on_bottom> },
    { { "alwaysOnTop", { "always-on-top" } }, plain<&C::always_on_top> },
    { { "visibleOnAllWorkspaces", { "visible-on-all-workspaces" } }, plain<&C::visible_on_all_workspaces> },
    { { "contentProtected", { "content-protected" } }, plain<&C::content_protected> },
    { { "skipTaskbar", { "skip-taskbar" } }, plain<&C::skip_taskbar> },
    { { "windowClassname" }, plain<&C::window_classname> },
    { { "theme" }, shaped<&C::theme, read_theme> },
    { { "titleBarStyle", { "title-bar-style" } }, shaped<&C::title_bar_style, read_title_bar_mode> },
    { { "trafficLightPosition", { "traffic-light-position" } },
        shaped<&C::traffic_light_position, read_logical_point> },
    { { "hiddenTitle", { "hidden-title" } }, plain<&C::hidden_title> },
    { { "acceptFirstMouse", { "accept-first-mouse" } }, plain<&C::accept_first_mouse> },
    { { "tabbingIdentifier", { "tabbing-identifier" } }, plain<&C::tabbing_identifier> },
    { { "additionalBrowserArgs", { "additional-browser-args" } }, plain<&C::additional_browser_args> },
    { { "shadow" }, plain<&C::shadow> },
    { { "windowEffects", { "window-effects" } }, shaped<&C::window_effects, read_effects_spec> },
    { { "incognito" }, plain<&C::incognito> },
    { { "parent" }, plain<&C::parent> },
    { { "proxyUrl", { "proxy-url" } }, read_proxy_url },
    { { "zoomHotkeysEnabled", { "zoom-hotkeys-enabled" } }, plain<&C::zoom_hotkeys_enabled> },
    { { "browserExtensionsEnabled", { "browser-extensions-enabled" } },
        plain<&C::browser_extensions_enabled> },
    { { "useHttpsScheme", { "use-https-scheme" } }, plain<&C::use_https_scheme> },
    { { "devtools" }, plain<&C::devtools> },
    { { "backgroundColor", { "background-color" } }, plain<&C::background_color> },
    { { "backgroundThrottling", { "background-throttling" } },
        shaped<&C::background_throttling, read_background_throttling> },
    { { "javascriptDisabled", { "javascript-disabled" } }, plain<&C::javascript_disabled> },
    { { "allowLinkPreview", { "allow-link-preview" } }, plain<&C::allow_link_preview> },
    { { "disableInputAccessoryView", { "disable-input-accessory-view", "disable_input_accessory_view" } },
        plain<&C::disable_input_accessory_view> },
    { { "dataDirectory", { "data-directory" } }, plain<&C::data_directory> },
    { { "dataStoreIdentifier", { "data-store-identifier" } }, plain<&C::data_store_identifier> },
    { { "scrollBarStyle", { "scroll-bar-style" } }, shaped<&C::scroll_bar_style, read_scroll_bar_style> },
    { { "activityName", { "activity-name" } }, plain<&C::activity_name> },
    { { "createdByActivityName", { "created-by-activity-name" } }, plain<&C::created_by_activity_name> },
    { { "requestedBySceneIdentifier", { "requested-by-scene-identifier" } },
        plain<&C::requested_by_scene_identifier> },
    { { "generalAutofillEnabled", { "general-autofill-enabled" } }, plain<&C::general_autofill_enabled> },
} };

// Copies the names out of the table row by row, so entry i here always belongs to setter i.
// Deriving the list keeps the two from drifting apart when a field is added or moved.
constexpr std::array<json::FieldNames, 61> field_specs()
{
    std::array<json::FieldNames, 61> specs {};
    for (size_t i = 0; i < fields.size(); ++i)
        specs[i] = fields[i].names;
    return specs;
}

} // namespace

// constinit makes the build fail unless the list is computed at compile time. Code in other source
// files can therefore use it even while its own static objects are being initialised.
constinit const std::array<json::FieldNames, 61> window_config_fields = field_specs();

namespace {
// Position of `url` in the table, counted from zero: label is 0, create is 1, url is 2. The
// assertion below stops the build if a row is inserted before it and this number is not changed
// too.
constexpr size_t url_field = 2;
static_assert(fields[url_field].names.name == "url");
} // namespace

std::expected<WindowConfig, std::string> read_window_config(const json::Value& v, const url::Url* frontend)
{
    // Fields that the record leaves out keep the values WindowConfig starts with.
    WindowConfig config;
    bool url_given = false;
    // The walk matches keys against the exported names and passes on the index of the match. A key
    // "user-agent", for example, arrives as field 3, the same as "userAgent", and runs the setter
    // in row 3.
    auto walked = json::walk_object(v, "struct WindowConfig", window_config_fields,
        [&](size_t field, const json::Value& value) -> Result {
            if (field == url_field)
                url_given = true;
            return fields[field].set(value, config, frontend);
        });
    if (!walked)
        return std::unexpected(walked.error());
    // The default address is only text until it is resolved, so it takes the same path as a given
    // one and ends up relative to the frontend when there is one. This must wait until the walk is
    // over, because the key may come anywhere in the object.
    if (!url_given) {
        auto fallback = resolve_window_url(config.url.value, frontend);
        if (!fallback)
            return std::unexpected(std::move(fallback.error()));
        config.url = std::move(*fallback);
    }
    return config;
}

} // namespace pelmora::config
