#pragma once

// Images that pages create with `plugin:image|new` (and the default window icon),
// kept in resource tables, and the way other modules put an image argument to use.

#include <expected>
#include <memory>
#include <string>

#include "bridge/resource_tables.h"
#include "commands/shapes_image.h"

namespace pelmora::commands {

// An image resource never changes after it is made, so everyone who holds it
// may read its pixels from any thread.
class ImageResource final : public bridge::Resource {
public:
    explicit ImageResource(RgbaImage image)
        : image_(std::make_shared<const RgbaImage>(std::move(image)))
    {
    }

    const std::shared_ptr<const RgbaImage>& image() const { return image_; }

private:
    std::shared_ptr<const RgbaImage> image_;
};

// The pixels an image argument stands for: the RGBA object as given, or the image
// resource that its rid names in `table` ("The resource id N is invalid." when
// there is none). The image is checked here, where it is put to use: an image
// resource may have been made with a byte count that does not fit its size.
// The result keeps the pixels alive, so a view of it may outlive a later close.
std::expected<std::shared_ptr<const RgbaImage>, std::string> image_for_use(
    ImageArg arg, const bridge::ResourceTables& tables, const bridge::ResourceOwner& table);

} // namespace pelmora::commands
