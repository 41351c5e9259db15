#pragma once

// Reading a command's named arguments from the call body. Every failure reaches
// the page as "invalid args `{key}` for command `{command}`: {detail}".

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_reader.h"
#include "bridge/call.h"

namespace pelmora::bridge {

std::string invalid_args_message(std::string_view key, std::string_view command, std::string_view detail);

// The member `key` of a JSON object body; null when there is none (a body that
// is not an object has no members). A raw body fails: "command {command}
// expected a value for key {key} but the IPC call used a bytes payload".
// The failure is the detail, not yet wrapped.
std::expected<const json::Value*, std::string> argument_member(
    const Body& body, std::string_view command, std::string_view key);

// A required argument: a missing member fails with "command {command} missing
// required key {key}", a member of the wrong type or form with the JSON
// reader's message.
template<typename T>
std::expected<T, std::string> required_arg(const Body& body, std::string_view command, std::string_view key)
{
    auto member = argument_member(body, command, key);
    if (!member)
        return std::unexpected(invalid_args_message(key, command, member.error()));
    if (!*member) {
        std::string detail = "command " + std::string(command) + " missing required key " + std::string(key);
        return std::unexpected(invalid_args_message(key, command, detail));
    }
    auto value = json::read<T>(**member);
    if (!value)
        return std::unexpected(invalid_args_message(key, command, value.error()));
    return std::move(*value);
}

// An optional argument: absent when the member is missing or null.
template<typename T>
std::expected<std::optional<T>, std::string> optional_arg(
    const Body& body, std::string_view command, std::string_view key)
{
    auto member = argument_member(body, command, key);
    if (!member)
        return std::unexpected(invalid_args_message(key, command, member.error()));
    if (!*member)
        return std::optional<T> {};
    auto value = json::read<std::optional<T>>(**member);
    if (!value)
        return std::unexpected(invalid_args_message(key, command, value.error()));
    return std::move(*value);
}

} // namespace pelmora::bridge
