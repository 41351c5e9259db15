/*
 * Makes images for pages and reads back their pixels or size. An image is built once, put into the
 * calling web view's resource table and named by the rid that comes back; the reading commands
 * look it up in that same table through image_named. The commands return an Outcome through
 * answering, except pixels, which settles its call itself. The decoding commands fail whatever
 * they are given.
 */
#include "commands/image_module.h"

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "base/try.h"
#include "bridge/byte_array_text.h"
#include "bridge/json_text.h"
#include "bridge/services.h"
#include "commands/answering.h"
#include "commands/caller_table.h"
#include "commands/image_resource.h"

namespace pelmora::commands {

std::string no_image_decoder_message(std::string_view operation)
{
    return fmt::format("{} needs image-decoding support, which this client does not have", operation);
}

namespace {

std::expected<std::shared_ptr<ImageResource>, std::string> image_named(const Invocation& call, uint32_t rid)
{
    return call.services.resources().get<ImageResource>(caller_table(call), rid);
}

// The byte count is not checked against the size: an image that does not fit
// fails where it is put to use (image_for_use).
Outcome new_image(const Invocation& call, std::vector<uint8_t> rgba, uint32_t width, uint32_t height)
{
    auto resource = std::make_shared<ImageResource>(RgbaImage { std::move(rgba), width, height });
    return call.services.resources().add(caller_table(call), std::move(resource));
}

// Takes the call by value because settling uses up the resolver; each path rejects or resolves it
// once and then ends.
void pixels(Invocation call)
{
    auto rid = call.arg<uint32_t>("rid");
    if (!rid)
        return std::move(call.resolver).reject(std::move(rid.error()));
    auto image = image_named(call, *rid);
    if (!image)
        return std::move(call.resolver).reject(std::move(image.error()));
    std::move(call.resolver).resolve_json_text(bridge::write_byte_array_text((*image)->image()->rgba));
}

Outcome size(const Invocation& call, uint32_t rid)
{
    auto image = TRY(image_named(call, rid));
    // The local image holds a share of the resource, so this reference stays valid if the rid is
    // closed meanwhile.
    const RgbaImage& pixels = *image->image();
    return json::Value { { "width", pixels.width }, { "height", pixels.height } };
}

// Fails before any argument is read.
Command undecodable(std::string_view name)
{
    // The lambda keeps a view of name, not a copy of the text, so name must outlive the command;
    // the string literals passed below do.
    return answering(name, RunsOn::main_thread,
        [name](const Invocation&) -> Outcome { return std::unexpected(no_image_decoder_message(name)); });
}

} // namespace

Module image_module()
{
    return Module(std::string(image_module_name),
        {
            // Megabytes of numbers to read or write: off the main thread.
            answering("new", RunsOn::worker, new_image, arg<std::vector<uint8_t>>("rgba"),
                arg<uint32_t>("width"), arg<uint32_t>("height")),
            Command { "rgba", RunsOn::worker, pixels },
            answering("size", RunsOn::main_thread, size, arg<uint32_t>("rid")),
            undecodable("from_bytes"),
            undecodable("from_path"),
        });
}

} // namespace pelmora::commands
