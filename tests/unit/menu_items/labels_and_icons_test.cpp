/*
 * Checks what menu items are shown with and how they are named to pages: label text without
 * mnemonic marks, labels that include the application's name, reference arrays, and the theme icon
 * for each native icon. The tests over kinds and icons walk the full name tables, so a new entry
 * is covered without a new case. The last test compares the icon mapping with the files of an
 * installed theme and is skipped where that theme is absent.
 */
#include "commands/menu/items.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace pelmora::commands::menu {
namespace {

TEST(MenuLabels, MnemonicMarksAreRemoved)
{
    // A single mark is dropped and a doubled one stands for a literal "&". Pairs are taken from
    // the left: in "&&&" the first two give "&" and the third, left alone, disappears.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "&Copy", "Copy" },
        { "Cu&t", "Cut" },
        { "Salt && Pepper", "Salt & Pepper" },
        { "&&&", "&" },
        { "&&&&", "&&" },
        { "a&", "a" },
        { "&", "" },
        { "plain", "plain" },
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(strip_mnemonics(raw), shown) << raw;
}

TEST(MenuLabels, PredefinedItems)
{
    struct Case {
        PredefinedItem item;
        std::string shown;
    };
    for (const auto& c : std::vector<Case> {
             { PredefinedItem::About, "About Pelmora" },
             { PredefinedItem::Hide, "Hide Pelmora" },
             { PredefinedItem::Quit, "Quit Pelmora" },
             { PredefinedItem::HideOthers, "Hide Others" },
             { PredefinedItem::Maximize, "Zoom" },
             { PredefinedItem::Fullscreen, "Toggle Full Screen" },
             { PredefinedItem::CloseWindow, "Close Window" },
             { PredefinedItem::SelectAll, "Select All" },
             { PredefinedItem::Cut, "Cut" },
             { PredefinedItem::BringAllToFront, "Bring All to Front" },
             { PredefinedItem::Separator, "" },
         }) {
        // Labels come with their mnemonic marks, so they are stripped before the comparison.
        EXPECT_EQ(strip_mnemonics(predefined_label(c.item, "Pelmora")), c.shown);
    }
    EXPECT_EQ(predefined_label(PredefinedItem::Copy, "Pelmora"), "&Copy");
    // With an empty name no blank is left at the end.
    EXPECT_EQ(predefined_label(PredefinedItem::Quit, ""), "Quit");
    // Only the right end is trimmed: the name's leading blank stays beside the label's own, which
    // gives two.
    EXPECT_EQ(predefined_label(PredefinedItem::About, " Pelmora "), "About  Pelmora");
    EXPECT_TRUE(predefined_shortcut(PredefinedItem::Maximize).empty());
}

TEST(MenuReferences, ArraysForPages)
{
    EXPECT_EQ(item_reference(7, "12", MenuEntryKind::MenuItem).dump(), R"([7,"12","MenuItem"])");
    // A reference to a newly created item has no kind. The id is the largest 32-bit value, so a
    // signed conversion would show up as a negative number.
    EXPECT_EQ(created_reference(4294967295u, "__pelmora_help_menu__").dump(),
        R"([4294967295,"__pelmora_help_menu__"])");
    for (size_t i = 0; i < menu_entry_kind_names.size(); ++i) {
        auto read = json::read<MenuEntryKind>(json::Value(menu_entry_kind_names[i]));
        ASSERT_TRUE(read);
        EXPECT_EQ(kind_name(*read), menu_entry_kind_names[i]);
    }
}

TEST(NativeIcons, NamesReadExactlyAndMapToThemeIcons)
{
    // A set drops duplicates, so the size matches only if no two icons share a name.
    std::set<std::string_view> names(native_icon_names.begin(), native_icon_names.end());
    EXPECT_EQ(names.size(), native_icon_count);
    for (size_t i = 0; i < native_icon_count; ++i) {
        auto icon = static_cast<NativeIcon>(i);
        // Each name must be read back as the native icon it came from, and not be taken for a file
        // path.
        auto read = json::read<MenuIcon>(json::Value(native_icon_name(icon)));
        ASSERT_TRUE(read) << native_icon_name(icon);
        EXPECT_EQ(*read, (MenuIcon { icon }));
        EXPECT_FALSE(freedesktop_icon_name(icon).empty());
    }
    EXPECT_EQ(freedesktop_icon_name(NativeIcon::Add), "list-add");
    EXPECT_EQ(freedesktop_icon_name(NativeIcon::TrashFull), "user-trash-full");
}

// The mapped names are meant to exist in the stock theme; checked where it is installed.
TEST(NativeIcons, MappedNamesExistInTheInstalledTheme)
{
    const std::vector<std::filesystem::path> themes { "/usr/share/icons/Adwaita",
        "/usr/share/icons/hicolor" };
    // Only Adwaita decides about the skip; a missing hicolor directory just adds no names.
    if (!std::filesystem::is_directory(themes[0]))
        GTEST_SKIP() << "no Adwaita icon theme here";
    std::set<std::string> available;
    for (const auto& theme : themes) {
        // With an error code the iterator reports trouble here instead of throwing. An error ends
        // the walk of this theme, and the names found so far are kept.
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(theme, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            available.insert(it->path().stem().string());
    }
    for (size_t i = 0; i < native_icon_count; ++i) {
        auto icon = static_cast<NativeIcon>(i);
        EXPECT_TRUE(available.contains(std::string(freedesktop_icon_name(icon))))
            << native_icon_name(icon) << " -> " << freedesktop_icon_name(icon);
    }
}

} // namespace
} // namespace pelmora::commands::menu
