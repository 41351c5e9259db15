#include "platform/macos/key_equivalent.h"

#include <gtest/gtest.h>

namespace pelmora::platform::macos {
namespace {

KeyChord chord(std::string key, bool command = true)
{
    return KeyChord { .command = command, .key = std::move(key) };
}

TEST(KeyEquivalent, KeysBecomeTheCharacterOrFunctionCodeAppKitUses)
{
    const std::vector<std::pair<std::string, char16_t>> cases {
        { "c", u'c' },
        { "Z", u'z' }, // the shift is a modifier of its own, never the letter's case
        { "7", u'7' },
        { "KP_5", u'5' },
        { "comma", u',' },
        { "plus", u'+' },
        { "bracketleft", u'[' },
        { "space", u' ' },
        { "Return", u'\r' },
        { "Tab", u'\t' },
        { "BackSpace", u'\b' },
        { "Escape", u'\x1b' },
        { "Delete", 0xF728 }, // forward delete; BackSpace is the Mac's delete key
        { "Up", 0xF700 },
        { "Down", 0xF701 },
        { "Left", 0xF702 },
        { "Right", 0xF703 },
        { "F1", 0xF704 },
        { "F11", 0xF70E },
        { "F24", 0xF71B },
        { "Home", 0xF729 },
        { "End", 0xF72B },
        { "Page_Up", 0xF72C },
        { "Page_Down", 0xF72D },
    };
    for (const auto& [name, unit] : cases) {
        auto equivalent = key_equivalent(chord(name));
        ASSERT_TRUE(equivalent) << name;
        EXPECT_EQ(equivalent->key, std::u16string(1, unit)) << name;
    }
}

TEST(KeyEquivalent, KeysWithoutOneShowNoShortcut)
{
    for (std::string name : { "Caps_Lock", "Num_Lock", "F36", "F0", "Fx", "KeyA", "", "é" })
        EXPECT_FALSE(key_equivalent(chord(name))) << name;
}

TEST(KeyEquivalent, CommandAndSuperAreTheCommandKeyAndAltIsOption)
{
    struct Case {
        KeyChord chord;
        KeyEquivalent expected;
    };
    const std::vector<Case> cases {
        { { .command = true, .key = "q" }, { .key = u"q", .command = true } },
        { { .super = true, .key = "q" }, { .key = u"q", .command = true } },
        { { .shift = true, .command = true, .key = "z" }, { .key = u"z", .shift = true, .command = true } },
        { { .alt = true, .command = true, .key = "h" }, { .key = u"h", .option = true, .command = true } },
        { { .control = true, .command = true, .key = "f" },
            { .key = u"f", .control = true, .command = true } },
        { { .control = true, .key = "F11" }, { .key = u"\xF70E", .control = true } },
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(key_equivalent(given), expected) << given.key;
}

} // namespace
} // namespace pelmora::platform::macos
