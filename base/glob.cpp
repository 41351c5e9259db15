#include "base/glob.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace pelmora::glob {

namespace {

struct CodePoint {
    char32_t value;
    size_t length;
};

// Bytes that are not well-formed UTF-8 stand for themselves, mapped above the
// code point range so that they only ever equal the same stray byte.
constexpr char32_t stray_byte_base = 0x110000;

CodePoint decode(std::string_view text, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    CodePoint stray { stray_byte_base + lead, 1 };
    if (lead < 0x80)
        return { lead, 1 };
    size_t length;
    char32_t value;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return stray;
    }
    if (at + length > text.size())
        return stray;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return stray;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return stray;
    return { value, length };
}

// A pattern character, with a backslash escaping the one after it.
CodePoint pattern_literal(std::string_view pattern, size_t at)
{
    if (pattern[at] == '\\' && at + 1 < pattern.size()) {
        CodePoint escaped = decode(pattern, at + 1);
        return { escaped.value, escaped.length + 1 };
    }
    return decode(pattern, at);
}

// One element of a pattern, read once before matching, so that matching never
// reads the pattern again: a bracket expression's end is found once, not at
// every retry of a star.
struct Element {
    enum class Kind : uint8_t { Star, AnyOne, Literal, Set };
    Kind kind;
    bool negated { false };
    char32_t literal { 0 };
    // Into the shared range list: this set's ranges.
    size_t first_range { 0 };
    size_t range_count { 0 };
};

struct Range {
    char32_t low;
    char32_t high;
};

struct CompiledPattern {
    std::vector<Element> elements;
    std::vector<Range> ranges;
};

// Reads the bracket expression opening at `open` into `compiled`'s ranges.
// Returns the position after the closing bracket, or nothing when the bracket is
// never closed (then `[` is an ordinary character).
std::optional<size_t> read_bracket(std::string_view pattern, size_t open, CompiledPattern& compiled)
{
    // A closing bracket is never the first character of the set: without a `]`
    // two or more places on, the bracket cannot close (a pattern of many `[`
    // is read in linear time).
    size_t last_close = pattern.rfind(']');
    if (last_close == std::string_view::npos || last_close < open + 2)
        return std::nullopt;
    size_t kept = compiled.ranges.size();
    size_t at = open + 1;
    bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
    if (negated)
        ++at;
    bool first = true;
    while (at < pattern.size()) {
        if (pattern[at] == ']' && !first) {
            compiled.elements.push_back(Element { .kind = Element::Kind::Set,
                .negated = negated,
                .first_range = kept,
                .range_count = compiled.ranges.size() - kept });
            return at + 1;
        }
        first = false;
        CodePoint low = pattern_literal(pattern, at);
        at += low.length;
        char32_t high = low.value;
        if (at + 1 < pattern.size() && pattern[at] == '-' && pattern[at + 1] != ']') {
            CodePoint end = pattern_literal(pattern, at + 1);
            high = end.value;
            at += 1 + end.length;
        }
        compiled.ranges.push_back(Range { low.value, high });
    }
    compiled.ranges.resize(kept);
    return std::nullopt;
}

CompiledPattern compile(std::string_view pattern)
{
    CompiledPattern compiled;
    size_t at = 0;
    while (at < pattern.size()) {
        char c = pattern[at];
        if (c == '*') {
            // A run of stars is one star.
            if (compiled.elements.empty() || compiled.elements.back().kind != Element::Kind::Star)
                compiled.elements.push_back(Element { .kind = Element::Kind::Star });
            ++at;
        } else if (c == '?') {
            compiled.elements.push_back(Element { .kind = Element::Kind::AnyOne });
            ++at;
        } else if (auto end = c == '[' ? read_bracket(pattern, at, compiled) : std::nullopt) {
            at = *end;
        } else {
            CodePoint literal = c == '[' ? CodePoint { U'[', 1 } : pattern_literal(pattern, at);
            compiled.elements.push_back(Element { .kind = Element::Kind::Literal, .literal = literal.value });
            at += literal.length;
        }
    }
    return compiled;
}

bool element_matches(const CompiledPattern& compiled, const Element& element, char32_t c)
{
    switch (element.kind) {
    case Element::Kind::AnyOne:
        return true;
    case Element::Kind::Literal:
        return element.literal == c;
    case Element::Kind::Set: {
        bool found = false;
        for (size_t i = 0; i < element.range_count && !found; ++i) {
            const Range& range = compiled.ranges[element.first_range + i];
            found = range.low <= c && c <= range.high;
        }
        return found != element.negated;
    }
    case Element::Kind::Star:
        break;
    }
    return false;
}

} // namespace

bool matches(std::string_view pattern, std::string_view text)
{
    CompiledPattern compiled = compile(pattern);
    const std::vector<Element>& elements = compiled.elements;
    size_t p = 0;
    size_t t = 0;
    // Where to resume after the most recent `*`: the element after it, and the text
    // position it has absorbed up to. Only the latest star needs revisiting, because a
    // later star can absorb whatever an earlier one would have. Each step either
    // advances through the text or moves the star's resume point one character on,
    // so the work is bounded by the pattern's length times the text's.
    std::optional<size_t> star_element;
    size_t star_text = 0;
    while (t < text.size()) {
        if (p < elements.size() && elements[p].kind == Element::Kind::Star) {
            star_element = ++p;
            star_text = t;
            continue;
        }
        CodePoint c = decode(text, t);
        if (p < elements.size() && element_matches(compiled, elements[p], c.value)) {
            ++p;
            t += c.length;
            continue;
        }
        if (!star_element)
            return false;
        star_text += decode(text, star_text).length;
        t = star_text;
        p = *star_element;
    }
    while (p < elements.size() && elements[p].kind == Element::Kind::Star)
        ++p;
    return p == elements.size();
}

} // namespace pelmora::glob
