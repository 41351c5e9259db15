/*
 * Walks the text once, left to right, and collects the string values of one top-level member. Only
 * bracket depth and string ends are tracked, so brackets inside strings do not count. Values found
 * before the text breaks off are still returned, as views that must not outlive the text.
 */
#include "bridge/lenient_member_scan.h"

#include <cstddef>
#include <optional>

namespace pelmora::bridge {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t skip_space(std::string_view text, size_t at)
{
    while (at < text.size() && is_space(text[at]))
        ++at;
    return at;
}

// The contents of the string whose opening quote is at `open`, or nothing when
// it is never closed.
std::optional<std::string_view> string_at(std::string_view text, size_t open)
{
    for (size_t at = open + 1; at < text.size(); ++at) {
        // The escaped byte is skipped too, so the middle quote in `"a\"b"` does not end the
        // string.
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return text.substr(open + 1, at - open - 1);
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string_view> scan_member_strings_leniently(std::string_view text, std::string_view member)
{
    std::vector<std::string_view> values;
    size_t at = skip_space(text, 0);
    if (at >= text.size() || text[at] != '{')
        return values;
    ++at;
    size_t depth = 1;
    while (at < text.size() && depth > 0) {
        char c = text[at];
        if (c == '{' || c == '[') {
            ++depth;
            ++at;
        } else if (c == '}' || c == ']') {
            // Either closing bracket ends either kind of nesting; at depth 0 the walk stops and
            // later text is ignored.
            --depth;
            ++at;
        } else if (c == '"') {
            auto string = string_at(text, at);
            if (!string)
                break;
            // The view leaves out both quotes: `"key"` has size 3 and takes 5 bytes.
            at += string->size() + 2;
            if (depth != 1)
                continue;
            // At the top level a string followed by a colon is a member's name.
            size_t colon = skip_space(text, at);
            // Names are compared as written, so one spelled with escapes does not match.
            if (colon >= text.size() || text[colon] != ':' || *string != member)
                continue;
            size_t value = skip_space(text, colon + 1);
            // A value that is not a string is left for the main loop, which counts its brackets.
            at = value;
            if (value < text.size() && text[value] == '"') {
                auto given = string_at(text, value);
                if (!given)
                    break;
                values.push_back(*given);
                at += given->size() + 2;
            }
        } else {
            ++at;
        }
    }
    return values;
}

} // namespace pelmora::bridge
