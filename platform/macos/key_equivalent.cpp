/*
 * Turns a portable shortcut into the one-unit string and modifier flags that AppKit menu items
 * use. The key name is resolved first, by rules for letters, digits, keypad digits and function
 * keys, then by lookup in two constant tables. A name that none of these resolves ends the
 * conversion with null, whatever modifiers were held; otherwise the flags are carried over.
 */
#include "platform/macos/key_equivalent.h"

#include <array>
#include <string_view>
#include <utility>

namespace pelmora::platform::macos {

namespace {

// AppKit's codes for keys that type no character (NSUpArrowFunctionKey and the
// rest), from its function-key table.
constexpr char16_t up_arrow = 0xF700;
constexpr char16_t down_arrow = 0xF701;
constexpr char16_t left_arrow = 0xF702;
constexpr char16_t right_arrow = 0xF703;
constexpr char16_t f1 = 0xF704; // F1 to F35 follow in order
constexpr char16_t insert = 0xF727;
constexpr char16_t forward_delete = 0xF728;
constexpr char16_t home = 0xF729;
constexpr char16_t end = 0xF72B;
constexpr char16_t page_up = 0xF72C;
constexpr char16_t page_down = 0xF72D;
constexpr char16_t print_screen = 0xF72E;
constexpr char16_t scroll_lock = 0xF72F;
constexpr char16_t pause = 0xF730;
constexpr char16_t menu = 0xF735;

// Matching is exact, case included: "Return" is found, "return" is not. The tables are scanned in
// turn and the first match wins, so a name belongs in only one of them.
constexpr std::array<std::pair<std::string_view, char16_t>, 30> named_keys { {
    { "grave", u'`' },
    { "backslash", u'\\' },
    { "bracketleft", u'[' },
    { "bracketright", u']' },
    { "comma", u',' },
    { "equal", u'=' },
    { "minus", u'-' },
    { "period", u'.' },
    { "apostrophe", u'\'' },
    { "semicolon", u';' },
    { "slash", u'/' },
    { "plus", u'+' },
    { "space", u' ' },
    { "Return", u'\r' },
    { "Tab", u'\t' },
    { "BackSpace", u'\b' },
    { "Escape", u'\x1b' },
    { "Delete", forward_delete },
    { "Insert", insert },
    { "Home", home },
    { "End", end },
    { "Page_Up", page_up },
    { "Page_Down", page_down },
    { "Print", print_screen },
    { "Scroll_Lock", scroll_lock },
    { "Pause", pause },
    { "Menu", menu },
    { "KP_Add", u'+' },
    { "KP_Decimal", u'.' },
    { "Up", up_arrow },
} };

constexpr std::array<std::pair<std::string_view, char16_t>, 3> arrow_keys { {
    { "Down", down_arrow },
    { "Left", left_arrow },
    { "Right", right_arrow },
} };

// Single characters are settled first, so "F" is the letter and "F1" the function key. Punctuation
// has to come by name: "comma" resolves, a bare "," gives null.
std::optional<char16_t> key_unit(std::string_view name)
{
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            return static_cast<char16_t>(c);
        // Capitals are lowered because AppKit reads a capital key equivalent as including Shift,
        // which the chord carries as a flag of its own.
        if (c >= 'A' && c <= 'Z')
            return static_cast<char16_t>(c - 'A' + 'a');
        if (c >= '0' && c <= '9')
            return static_cast<char16_t>(c);
        return std::nullopt;
    }
    // The keypad's digits type the same digits.
    if (name.size() == 4 && name.starts_with("KP_") && name[3] >= '0' && name[3] <= '9')
        return static_cast<char16_t>(name[3]);
    // The length limit keeps longer names out of this branch, which never falls through to the
    // tables.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        // "F12" gives 0xF704 + 12 - 1 = 0xF70F. F35 gives 0xF726, the last code before that of
        // Insert; "F0" and "F36" are refused.
        if (number >= 1 && number <= 35)
            return static_cast<char16_t>(f1 + number - 1);
        return std::nullopt;
    }
    for (const auto& [keysym, unit] : named_keys)
        if (keysym == name)
            return unit;
    for (const auto& [keysym, unit] : arrow_keys)
        if (keysym == name)
            return unit;
    return std::nullopt;
}

} // namespace

std::optional<KeyEquivalent> key_equivalent(const KeyChord& chord)
{
    auto unit = key_unit(chord.key);
    if (!unit)
        return std::nullopt;
    // The string needs parentheses for one copy of the unit; braces would make a string of two
    // units, the first with the value 1.
    return KeyEquivalent {
        .key = std::u16string(1, *unit),
        .shift = chord.shift,
        .control = chord.control,
        .option = chord.alt,
        .command = chord.command || chord.super,
    };
}

} // namespace pelmora::platform::macos
