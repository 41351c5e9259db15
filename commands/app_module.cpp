#include "commands/app_module.h"

#include "config/identity.h"
#include "platform/version.h"

namespace pelmora::commands {

namespace {

// A command without arguments that answers one constant.
Command constant(std::string_view name, json::Value value)
{
    return Command { name,
        [value = std::move(value)](Invocation call) { std::move(call.resolver).resolve(value); } };
}

} // namespace

Module app_module()
{
    return Module(std::string(app_module_name),
        {
            constant("name", std::string(config::product_name)),
            constant("version", std::string(config::version_text)),
            constant("pelmora_version", std::string(platform::shell_version)),
            constant("identifier", std::string(config::identifier)),
            // No packager marks the binary with the format it was installed
            // from, and the client reads no environment, so it is never known.
            constant("bundle_type", nullptr),
            constant("supports_multiple_windows", true),
        });
}

} // namespace pelmora::commands
