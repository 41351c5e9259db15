#pragma once

// Event names: letters and digits of any script, and "-", "/", ":", "_".
// The empty name is a valid name; names are compared exactly.

#include <expected>
#include <string>
#include <string_view>

#include "base/json_reader.h"

namespace pelmora::bridge {

// Host events are named with this prefix: "pelmora://resize", ...
inline constexpr std::string_view host_event_prefix = "pelmora://";

// What a page is told about a bad name (inside the invalid-args message).
inline constexpr std::string_view invalid_event_name_message
    = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// Bytes that are not UTF-8 make a name invalid.
bool is_valid_event_name(std::string_view name);

// The refusal of a bad name that host code tries to emit or listen to.
std::string host_event_name_refusal(std::string_view name);

// An event name read from a command argument: a string that obeys the rule.
struct EventName {
    std::string value;
    bool operator==(const EventName&) const = default;
};

} // namespace pelmora::bridge

template<> struct pelmora::json::Read<pelmora::bridge::EventName> {
    static std::expected<pelmora::bridge::EventName, std::string> from(const Value&);
};
