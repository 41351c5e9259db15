#include "bridge/json_text.h"

#include <fmt/format.h>

namespace pelmora::bridge {

namespace {

// nlohmann prefixes its messages with "[json.exception.<kind>.<id>] ", which
// means nothing to a page.
std::string without_exception_tag(std::string_view what)
{
    if (what.starts_with("[json.exception.")) {
        auto end = what.find("] ");
        if (end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return std::string(what);
}

// Finds the first place where arrays and objects nest deeper than the limit.
std::expected<void, std::string> check_nesting(std::string_view text)
{
    size_t depth = 0;
    size_t line = 1;
    size_t column = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '[':
        case '{':
            if (++depth > json_nesting_limit)
                return std::unexpected(fmt::format(
                    "nesting deeper than {} levels at line {}, column {}", json_nesting_limit, line, column));
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return {};
}

} // namespace

std::expected<json::Value, std::string> parse_json_text(std::string_view text)
{
    if (auto nesting = check_nesting(text); !nesting)
        return std::unexpected(std::move(nesting.error()));
    try {
        return json::Value::parse(text.begin(), text.end());
    } catch (const json::Value::exception& error) {
        return std::unexpected(without_exception_tag(error.what()));
    }
}

std::expected<std::string, std::string> write_json_text(const json::Value& value)
{
    try {
        return value.dump();
    } catch (const json::Value::exception& error) {
        return std::unexpected(without_exception_tag(error.what()));
    }
}

} // namespace pelmora::bridge
