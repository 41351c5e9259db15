/*
 * Finds the body member that required_arg and optional_arg read, and words their failures.
 */
#include "bridge/arguments.h"

#include <fmt/format.h>

namespace pelmora::bridge {

std::string invalid_args_message(std::string_view key, std::string_view command, std::string_view detail)
{
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, detail);
}

std::expected<const json::Value*, std::string> argument_member(
    const Body& body, std::string_view command, std::string_view key)
{
    const auto* value = std::get_if<json::Value>(&body);
    if (!value)
        return std::unexpected(fmt::format(
            "command {} expected a value for key {} but the IPC call used a bytes payload", command, key));
    // Success with a null pointer, unlike a failure, leaves the meaning of absence to the caller:
    // required_arg makes it an error, optional_arg an empty value.
    if (!value->is_object())
        return nullptr;
    return json::find_member(*value, key);
}

} // namespace pelmora::bridge
