#include "base/glob.h"

#include <cstddef>
#include <cstdint>
#include <optional>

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

// Matches the bracket expression opening at `open` against `c`. Returns the
// position after the closing bracket and whether `c` is in the set, or nothing when
// the bracket is never closed (then `[` is an ordinary character).
struct BracketResult {
    size_t end;
    bool matched;
};

std::optional<BracketResult> match_bracket(std::string_view pattern, size_t open, char32_t c)
{
    size_t at = open + 1;
    bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
    if (negated)
        ++at;
    bool found = false;
    bool first = true;
    while (at < pattern.size()) {
        if (pattern[at] == ']' && !first)
            return BracketResult { at + 1, found != negated };
        first = false;
        CodePoint low = pattern_literal(pattern, at);
        at += low.length;
        char32_t high = low.value;
        if (at + 1 < pattern.size() && pattern[at] == '-' && pattern[at + 1] != ']') {
            CodePoint end = pattern_literal(pattern, at + 1);
            high = end.value;
            at += 1 + end.length;
        }
        if (low.value <= c && c <= high)
            found = true;
    }
    return std::nullopt;
}

// Matches the one pattern element at `at` (anything but `*`) against `c`; returns
// the position after the element on a match.
std::optional<size_t> match_element(std::string_view pattern, size_t at, char32_t c)
{
    if (pattern[at] == '?')
        return at + 1;
    if (pattern[at] == '[') {
        if (auto bracket = match_bracket(pattern, at, c))
            return bracket->matched ? std::optional<size_t>(bracket->end) : std::nullopt;
        return c == U'[' ? std::optional<size_t>(at + 1) : std::nullopt;
    }
    CodePoint literal = pattern_literal(pattern, at);
    return literal.value == c ? std::optional<size_t>(at + literal.length) : std::nullopt;
}

} // namespace

bool matches(std::string_view pattern, std::string_view text)
{
    size_t p = 0;
    size_t t = 0;
    // Where to resume after the most recent `*`: the pattern after it, and the text
    // position it has absorbed up to. Only the latest star needs revisiting, because a
    // later star can absorb whatever an earlier one would have.
    std::optional<size_t> star_pattern;
    size_t star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*')
                ++p;
            star_pattern = p;
            star_text = t;
            continue;
        }
        CodePoint c = decode(text, t);
        if (p < pattern.size()) {
            if (auto next = match_element(pattern, p, c.value)) {
                p = *next;
                t += c.length;
                continue;
            }
        }
        if (!star_pattern)
            return false;
        star_text += decode(text, star_text).length;
        t = star_text;
        p = *star_pattern;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace pelmora::glob
