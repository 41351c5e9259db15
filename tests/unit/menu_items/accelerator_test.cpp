/*
 * Turns accelerator text such as "Shift + Alt + K" into modifiers plus one main key, and checks
 * the two forms made from it: the GTK string and the platform key chord. Tables of input and
 * expected text go through gtk_outcome, which folds success and failure into one string, so good
 * and bad input are compared the same way. Other tests tie the parser to the predefined menu
 * items, whose shortcuts must parse and may differ on Linux only for full screen.
 */
#include "commands/menu/accelerator.h"
#include "commands/menu/items_predefined.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelmora::commands::menu {
namespace {

// Quotes the whole accelerator as it was typed, not the token that broke the rule.
std::string invalid_format(std::string_view text)
{
    return "menu error: Invalid accelerator format: \"" + std::string(text)
        + "\", an accelerator should have the modifiers first and only one main key, for example: "
          "\"Shift + Alt + K\"";
}

// The GTK form of a parsed accelerator, or the failure message.
std::string gtk_outcome(std::string_view text)
{
    // The error is already the full message, so a case that unexpectedly fails to parse shows its
    // reason in the comparison.
    auto parsed = parse_accelerator(text);
    return parsed ? gtk_accelerator(*parsed) : parsed.error();
}

TEST(Accelerator, ParsesAndRendersForGtk)
{
    // Names match in any case and blanks around a token are dropped. Modifiers come out in a fixed
    // order whatever the input order: "shift+cmdorctrl+K" gives "<Control><Shift>k". Two names for
    // one modifier collapse, so "CmdOrControl+CommandOrCtrl+z" has a single "<Control>". A key
    // without modifiers is accepted.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "Shift + Alt + K", "<Shift><Alt>k" },
        { "CmdOrCtrl+Shift+k", "<Control><Shift>k" },
        { "shift+cmdorctrl+K", "<Control><Shift>k" },
        { "COMMAND+Q", "<Control>q" },
        { "Cmd+Option+F4", "<Control><Alt>F4" },
        { "CommandOrControl+Z", "<Control>z" },
        { "CmdOrControl+CommandOrCtrl+z", "<Control>z" },
        { "super+q", "<Super>q" },
        { "Ctrl+Super+Space", "<Control><Super>space" },
        { "control+,", "<Control>comma" },
        { "Ctrl+KeyA", "<Control>a" },
        { "Alt+Digit1", "<Alt>1" },
        { "\t Ctrl \t+ 5 ", "<Control>5" },
        { "CONTROL+ArrowUp", "<Control>Up" },
        { "Down", "Down" },
        { "F24", "F24" },
        { "Numpad5", "KP_5" },
        { "Num5", "KP_5" },
        { "Esc", "Escape" },
        { "Return", "Return" },
        { "Shift+Plus", "<Shift>plus" },
        { "Ctrl+/", "<Control>slash" },
        { "Ctrl+'", "<Control>apostrophe" },
        { "VolumeUp", "XF86AudioRaiseVolume" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(gtk_outcome(text), expected) << text;
}

// GTK text shows both Ctrl and Cmd as "<Control>", so the rendered string cannot prove which
// modifier was stored; this looks at the parsed value itself.
TEST(Accelerator, KeepsTheCommandFamilyApartFromSuper)
{
    auto command = parse_accelerator("Cmd+K");
    auto super = parse_accelerator("Super+K");
    ASSERT_TRUE(command && super);
    EXPECT_TRUE(command->has(Modifier::Command));
    EXPECT_FALSE(command->has(Modifier::Super));
    EXPECT_TRUE(super->has(Modifier::Super));
    EXPECT_FALSE(super->has(Modifier::Command));
    // The parsed key is a code name; the lower-case "k" appears only when it is rendered.
    EXPECT_EQ(command->key, "KeyK");
}

TEST(Accelerator, Failures)
{
    // The order of the checks shows in the mixed cases. An empty token wins over an unknown one,
    // as in "Ctrl+Bogus++". A token after the main key is a format error even if it is unknown, as
    // in "Ctrl+K+Bogus", while an unknown token before the key is reported by name. The plus key
    // has to be written "Plus", because "Ctrl++" splits into empty tokens.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "Ctrl++", "menu error: Found empty token while parsing accelerator: Ctrl++" },
        { "", "menu error: Found empty token while parsing accelerator: " },
        { "Ctrl+ +K", "menu error: Found empty token while parsing accelerator: Ctrl+ +K" },
        { "+K", "menu error: Found empty token while parsing accelerator: +K" },
        { "Ctrl+Bogus++", "menu error: Found empty token while parsing accelerator: Ctrl+Bogus++" },
        { "K+Shift", invalid_format("K+Shift") },
        { "Ctrl+K+J", invalid_format("Ctrl+K+J") },
        { "Ctrl+K+Bogus", invalid_format("Ctrl+K+Bogus") },
        { "Ctrl+Shift", invalid_format("Ctrl+Shift") },
        { "Ctrl+Foo", "menu error: Unknown key \"Foo\" in accelerator \"Ctrl+Foo\"" },
        { "Ctrl+Bogus+K", "menu error: Unknown key \"Bogus\" in accelerator \"Ctrl+Bogus+K\"" },
        { "Hyper+K", "menu error: Unknown key \"Hyper\" in accelerator \"Hyper+K\"" },
        { "Ctrl+ä", "menu error: Unknown key \"ä\" in accelerator \"Ctrl+ä\"" },
        { "F25", "menu error: Unknown key \"F25\" in accelerator \"F25\"" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(gtk_outcome(text), expected) << text;
}

TEST(Accelerator, EveryPredefinedShortcutParses)
{
    // The index is cast to the enum, so predefined_item_names must list the items in enum order.
    for (size_t i = 0; i < predefined_item_names.size(); ++i) {
        auto shortcut = predefined_shortcut(static_cast<PredefinedItem>(i));
        // Some items, such as Maximize, have no shortcut, and empty text would fail to parse.
        if (shortcut.empty())
            continue;
        auto parsed = parse_accelerator(shortcut);
        // The streamed operands are evaluated only when the expectation fails, so error() is not
        // asked of a successful parse.
        EXPECT_TRUE(parsed) << predefined_item_names[i] << ": " << parsed.error();
    }
    EXPECT_EQ(gtk_outcome(predefined_shortcut(PredefinedItem::Copy)), "<Control>c");
    EXPECT_EQ(gtk_outcome(predefined_shortcut(PredefinedItem::Redo)), "<Control><Shift>z");
    EXPECT_EQ(gtk_outcome(predefined_shortcut(PredefinedItem::HideOthers)), "<Control><Alt>h");
}

} // namespace
} // namespace pelmora::commands::menu

namespace pelmora::commands::menu {
namespace {

TEST(Accelerator, ChordsKeepTheCommandFamilyForTheShellToPlace)
{
    struct Case {
        std::string_view text;
        platform::KeyChord chord;
    };
    // Here Ctrl and the command family stay separate flags, unlike in the GTK text:
    // "Ctrl+Alt+Delete" sets control and "Cmd+," sets command. The key uses the GTK names, such as
    // "comma" and "KP_5".
    const Case cases[] = {
        { "CmdOrCtrl+Shift+Z", { .shift = true, .command = true, .key = "z" } },
        { "Ctrl+Alt+Delete", { .control = true, .alt = true, .key = "Delete" } },
        { "Super+F4", { .super = true, .key = "F4" } },
        { "Cmd+,", { .command = true, .key = "comma" } },
        { "Numpad5", { .key = "KP_5" } },
    };
    for (const Case& c : cases) {
        auto parsed = parse_accelerator(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(key_chord(*parsed), c.chord) << c.text;
    }
}

TEST(Accelerator, LinuxShortcutsOfPredefinedItems)
{
    // Full screen takes F11 on Linux desktops; every other item keeps its shortcut.
    EXPECT_EQ(linux_predefined_shortcut(PredefinedItem::Fullscreen), "F11");
    for (size_t i = 0; i < predefined_item_names.size(); ++i) {
        auto item = static_cast<PredefinedItem>(i);
        // Items without a shortcut are compared too, so an empty one must stay empty on Linux.
        if (item != PredefinedItem::Fullscreen) {
            EXPECT_EQ(linux_predefined_shortcut(item), predefined_shortcut(item)) << predefined_item_names[i];
        }
    }
}

} // namespace
} // namespace pelmora::commands::menu
