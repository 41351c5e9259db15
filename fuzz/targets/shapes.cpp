// The argument shapes of the window, web view and menu commands (geometry,
// colours, images, effects, cursors, progress, attention, ...), each read from
// the same JSON text; a string is also read as a hex colour.

#include <string>

#include "bridge/json_text.h"
#include "commands/shapes.h"
#include "config/window_shapes_reader.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace pelmora;

// A value that does not fit T is an ordinary outcome; the run fails only if the refusal comes with
// an empty error text.
template<typename T> void read_shape(const json::Value& v)
{
    auto result = json::read<T>(v);
    if (!result)
        fuzz::check(!result.error().empty(), "a refusal says why");
}

// The readers share one const value, so a refusal by one does not keep the next from running, and
// their order does not matter.
void read_every_shape(const json::Value& v)
{
    read_shape<commands::PhysicalPoint>(v);
    read_shape<commands::LogicalPoint>(v);
    read_shape<commands::PhysicalExtent>(v);
    read_shape<commands::LogicalExtent>(v);
    read_shape<commands::SizeBounds>(v);
    read_shape<commands::ThemeArg>(v);
    read_shape<commands::ProgressStatus>(v);
    read_shape<commands::ProgressArg>(v);
    read_shape<commands::AttentionRequest>(v);
    read_shape<commands::ResizeEdge>(v);
    read_shape<commands::TitleBarArg>(v);
    read_shape<commands::EffectsArg>(v);
    read_shape<platform::Rgba>(v);

    // The scale 0.0 stands beside two ordinary ones so that a conversion dividing by the scale
    // meets a zero divisor.
    if (auto position = json::read<commands::Position>(v))
        for (double scale : { 1.0, 1.5, 0.0 })
            (void)commands::to_logical(*position, scale);
    if (auto size = json::read<commands::Size>(v))
        for (double scale : { 1.0, 1.5, 0.0 })
            (void)commands::to_logical(*size, scale);
    if (auto length = json::read<commands::PixelLength>(v))
        (void)commands::to_logical(*length, 2.0);
    if (auto cursor = json::read<commands::CursorName>(v))
        fuzz::check(!commands::css_cursor_name(*cursor).empty(), "every cursor has a CSS name");
    // Reading must already have matched the pixel buffer to its width and height, so repeating
    // that check on the result has to succeed. Images held in another alternative are passed over.
    if (auto image = json::read<commands::ImageArg>(v)) {
        if (auto* rgba = std::get_if<commands::RgbaImage>(&image->value)) {
            fuzz::check(commands::check_rgba_image(rgba->rgba.size(), rgba->width, rgba->height).has_value(),
                "an image argument that reads is a usable image");
        }
    }
    // Read a second time because read_shape drops the value it gets.
    if (auto effects = json::read<commands::EffectsArg>(v))
        (void)commands::chosen_material(effects->spec);

    (void)config::read_theme(v);
    (void)config::read_title_bar_mode(v);
    (void)config::read_logical_point(v);
    (void)config::read_prevent_overflow(v);
    (void)config::read_effects_spec(v);
    (void)config::read_background_throttling(v);
    (void)config::read_scroll_bar_style(v);
    // get_ref needs a value that really holds a string, hence the type test first.
    if (v.is_string())
        (void)config::parse_hex_color(v.get_ref<const std::string&>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto value = bridge::parse_json_text(fuzz::as_text(data, size));
    if (!value)
        return 0;
    read_every_shape(*value);
    return 0;
}
