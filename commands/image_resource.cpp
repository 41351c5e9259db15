/*
 * Turns an image argument, inline pixels or a resource id, into shared read-only pixels; both
 * branches meet at one size check, so neither source can skip it.
 */
#include "commands/image_resource.h"

#include <variant>

namespace pelmora::commands {

std::expected<std::shared_ptr<const RgbaImage>, std::string> image_for_use(
    ImageArg arg, const bridge::ResourceTables& tables, const bridge::ResourceOwner& table)
{
    std::shared_ptr<const RgbaImage> image;
    if (auto* id = std::get_if<ImageResourceId>(&arg.value)) {
        auto resource = tables.get<ImageResource>(table, id->rid);
        if (!resource)
            return std::unexpected(std::move(resource.error()));
        image = (*resource)->image();
    } else {
        // arg is taken by value, so inline pixels are moved into the shared image, not copied.
        image = std::make_shared<const RgbaImage>(std::get<RgbaImage>(std::move(arg.value)));
    }
    if (auto usable = check_rgba_image(image->rgba.size(), image->width, image->height); !usable)
        return std::unexpected(std::move(usable.error()));
    return image;
}

} // namespace pelmora::commands
