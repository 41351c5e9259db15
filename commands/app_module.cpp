#include "commands/app_module.h"

#include <algorithm>
#include <iterator>

#include "bridge/services.h"
#include "commands/answering.h"
#include "commands/app_data_store.h"
#include "commands/app_windows.h"
#include "commands/caller_table.h"
#include "commands/image_resource.h"
#include "config/default_icon.h"
#include "config/identity.h"
#include "platform/version.h"

namespace pelmora::commands {

namespace {

// A command without arguments that answers one constant.
Command constant(std::string_view name, json::Value value)
{
    return Command { name, RunsOn::main_thread,
        [value = std::move(value)](Invocation call) { std::move(call.resolver).resolve(value); } };
}

// A new image resource with the default window icon at every call.
Outcome default_window_icon(const Invocation& call)
{
    platform::ImageView icon = config::default_window_icon();
    if (!icon.rgba)
        return nullptr;
    RgbaImage image;
    image.width = icon.width;
    image.height = icon.height;
    image.rgba.assign(icon.rgba, icon.rgba + size_t { icon.width } * icon.height * 4);
    return call.services.resources().add(
        caller_table(call), std::make_shared<ImageResource>(std::move(image)));
}

} // namespace

Module app_module()
{
    std::vector<Command> commands {
        constant("name", std::string(config::product_name)),
        constant("version", std::string(config::version_text)),
        constant("pelmora_version", std::string(platform::shell_version)),
        constant("identifier", std::string(config::identifier)),
        // No packager marks the binary with the format it was installed
        // from, and the client reads no environment, so it is never known.
        constant("bundle_type", nullptr),
        constant("supports_multiple_windows", true),
        answering("default_window_icon", RunsOn::main_thread, default_window_icon),
    };
    std::ranges::move(app_window_commands(), std::back_inserter(commands));
    std::ranges::move(app_data_store_commands(), std::back_inserter(commands));
    return Module(std::string(app_module_name), std::move(commands));
}

} // namespace pelmora::commands
