#pragma once

// A page script with placeholders: each `__TEMPLATE_<name>__` in the text is
// replaced by the value of that name. The text is split once, so filling it in
// is a single pass of appends (the host fills the emit script per event).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::bridge {

class ScriptTemplate {
public:
    struct Value {
        std::string_view name;
        std::string_view text;
    };

    explicit ScriptTemplate(std::string_view text);

    // Every placeholder must have a value and every value a placeholder; a
    // mismatch is a programming error and throws std::logic_error.
    std::string render(std::initializer_list<Value> values) const;

    std::vector<std::string_view> placeholder_names() const;

private:
    struct Segment {
        std::string_view literal;
        std::string_view placeholder; // empty after the last literal
    };
    std::vector<Segment> segments_;
};

} // namespace pelmora::bridge
