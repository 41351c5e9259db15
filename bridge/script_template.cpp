/*
 * Cuts a script into segments, each a stretch of literal text followed by a placeholder name, and
 * joins them again with values filled in. The segments are views into the constructor's text, so
 * that text must outlive the template and the names it hands out.
 */
#include "bridge/script_template.h"

#include <fmt/format.h>

#include <stdexcept>

namespace pelmora::bridge {

namespace {

constexpr std::string_view placeholder_prefix = "__TEMPLATE_";
constexpr std::string_view placeholder_suffix = "__";

} // namespace

ScriptTemplate::ScriptTemplate(std::string_view text)
{
    // For `a__TEMPLATE_x__b` the prefix starts at 1, the name at 12 and the suffix at 13, so
    // scanning resumes at 15 and the segments are {a, x} and {b, empty}.
    size_t position = 0;
    while (true) {
        size_t start = text.find(placeholder_prefix, position);
        if (start == std::string_view::npos) {
            segments_.push_back({ text.substr(position), {} });
            return;
        }
        size_t name_start = start + placeholder_prefix.size();
        size_t end = text.find(placeholder_suffix, name_start);
        // An empty name is refused too, because render() takes it to mean that no placeholder
        // follows.
        if (end == std::string_view::npos || end == name_start)
            throw std::logic_error(fmt::format("unterminated script placeholder at offset {}", start));
        segments_.push_back(
            { text.substr(position, start - position), text.substr(name_start, end - name_start) });
        position = end + placeholder_suffix.size();
    }
}

std::string ScriptTemplate::render(std::initializer_list<Value> values) const
{
    std::vector<bool> used(values.size(), false);
    auto value_of = [&](std::string_view name) -> std::string_view {
        size_t index = 0;
        for (const Value& value : values) {
            // The first match wins, so a name passed twice leaves its second value unused and
            // render() throws.
            if (value.name == name) {
                used[index] = true;
                return value.text;
            }
            ++index;
        }
        throw std::logic_error(fmt::format("no value for script placeholder {}", name));
    };

    size_t size = 0;
    for (const Segment& segment : segments_) {
        size += segment.literal.size();
        if (!segment.placeholder.empty())
            size += value_of(segment.placeholder).size();
    }
    std::string out;
    out.reserve(size);
    for (const Segment& segment : segments_) {
        out += segment.literal;
        if (!segment.placeholder.empty())
            out += value_of(segment.placeholder);
    }

    size_t index = 0;
    for (const Value& value : values) {
        if (!used[index++])
            throw std::logic_error(fmt::format("script has no placeholder {}", value.name));
    }
    return out;
}

std::vector<std::string_view> ScriptTemplate::placeholder_names() const
{
    // Names come in text order, repeated when the script repeats them.
    std::vector<std::string_view> names;
    for (const Segment& segment : segments_) {
        if (!segment.placeholder.empty())
            names.push_back(segment.placeholder);
    }
    return names;
}

} // namespace pelmora::bridge
