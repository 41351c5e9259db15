/*
 * Reads JSON descriptions of menu items into one of six shapes held in a variant, and checks the
 * message given when that fails. The keys that are present choose the shape, and then its fields
 * are read strictly, so a field of the wrong type is an error and not a reason to try the next
 * shape. Submenus hold further descriptions, which is why nesting has a limit and why the
 * accelerator check has to walk the tree. The options for creating a single item reuse the same
 * readers, but need no key at all.
 */
#include "commands/menu/items.h"
#include "tests/unit/shapes/read_outcome.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelmora::commands::menu {
namespace {

using commands::testing::outcome;
using commands::testing::value_of;

// Which shape a description was read as.
std::string shape_of(const std::string& text)
{
    auto read = json::read<ItemDescription>(json::Value::parse(text));
    if (!read)
        return read.error();
    // Indexed by the variant's alternative, so the names must stay in the order in which the shape
    // variant declares them. A new or moved alternative has to be matched here.
    constexpr std::array<const char*, 6> names { "existing", "predefined", "check", "submenu", "icon",
        "plain" };
    return names[read->shape.index()];
}

// Several shapes can fit one object, and the order decides: "item" beats "checked", "checked"
// beats "items", "items" beats "icon", and "text" alone is plain. An object with text, checked,
// items and icon is therefore a check item.
TEST(ItemDescription, TakenAsTheFirstShapeWhoseRequiredKeysItHas)
{
    // The same text is expected whether the description itself or an element of its "items" fits
    // no shape.
    const std::string no_match = "data did not match any variant of untagged enum ItemDescription";
    // A null key counts as absent, so {"item": null, "text": "a"} is plain, and unknown keys are
    // ignored. Without "item", "text" is required: {"id": "x", "checked": true} matches nothing.
    // An array is taken as a reference to an existing item at once, so [7] fails on its length and
    // not with the no-match text. Icon names are case-sensitive: "add" is no native icon and is
    // treated as a file path, which is refused.
    const std::vector<std::pair<std::string, std::string>> cases {
        { R"([7, "MenuItem"])", "existing" },
        { R"({"item": "Copy"})", "predefined" },
        { R"({"item": "Copy", "text": "x", "checked": true, "items": []})", "predefined" },
        { R"({"text": "a", "checked": true})", "check" },
        { R"({"text": "a", "checked": false, "items": [], "icon": "Add"})", "check" },
        { R"({"text": "a", "items": []})", "submenu" },
        { R"({"text": "a", "items": [], "icon": "Add"})", "submenu" },
        { R"({"text": "a", "icon": "Add"})", "icon" },
        { R"({"text": "a"})", "plain" },
        { R"({"text": "a", "checked": null, "items": null})", "plain" },
        { R"({"text": "a", "unknown": 1})", "plain" },
        { R"({"item": null, "text": "a"})", "plain" },
        // Once chosen, the shape's fields are read strictly.
        { R"({"text": "a", "checked": "yes"})", R"(invalid type: string "yes", expected a boolean)" },
        { R"({"text": 5})", "invalid type: integer `5`, expected a string" },
        { R"({"text": "a", "enabled": 1})", "invalid type: integer `1`, expected a boolean" },
        { R"({"text": "a", "id": 12})", "invalid type: integer `12`, expected a string" },
        { R"({"text": "a", "icon": "/x.png"})", "expected RGBA image data, found a file path" },
        { R"({"text": "a", "icon": "add"})", "expected RGBA image data, found a file path" },
        { R"({"text": "a", "items": {}})", "invalid type: map, expected a sequence" },
        { R"({"text": "a", "items": [5]})", no_match },
        { R"([7, "menuitem"])",
            "unknown variant `menuitem`, expected one of `Menu`, `MenuItem`, `Predefined`, `Submenu`, "
            "`Check`, "
            "`Icon`" },
        { R"([7])", "invalid length 1, expected a tuple of size 2" },
        { R"([-7, "Menu"])", "invalid value: integer `-7`, expected u32" },
        { R"(5)", no_match },
        { R"("Copy")", no_match },
        { R"({})", no_match },
        { R"({"id": "x", "checked": true})", no_match },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(shape_of(text), expected) << text;
}

TEST(ItemDescription, ReadsTheFieldsOfEachShape)
{
    // std::get throws when the variant holds another shape, so a wrongly chosen shape fails the
    // test before any field is compared.
    auto check = std::get<CheckDescription>(value_of<ItemDescription>(
        R"({"text": "&Bold", "checked": true, "id": "bold", "enabled": false, "accelerator": "Ctrl+B",
            "handler": "__CHANNEL__:42"})")
                                                .shape);
    EXPECT_EQ(check.text, "&Bold");
    EXPECT_TRUE(check.checked);
    EXPECT_EQ(check.id, "bold");
    EXPECT_FALSE(check.enabled);
    // The accelerator is kept as plain text here; reading a description does not parse it.
    EXPECT_EQ(check.accelerator, "Ctrl+B");
    EXPECT_EQ(check.handler, json::Value("__CHANNEL__:42"));

    auto plain
        = std::get<PlainDescription>(value_of<ItemDescription>(R"({"text": "x", "handler": null})").shape);
    // An item is enabled unless the description says otherwise, and a null handler reads the same
    // as a missing one.
    EXPECT_TRUE(plain.enabled);
    EXPECT_FALSE(plain.handler);
    EXPECT_FALSE(plain.id);

    // One list may mix shapes, since each element is read by the same rules as a top-level
    // description.
    auto submenu = std::get<SubmenuDescription>(value_of<ItemDescription>(
        R"({"text": "File", "items": [{"text": "Open"}, {"item": "Separator"}, [3, "Check"]]})")
                                                    .shape);
    // Stops the test here on a wrong count, because the lines below index the first three
    // elements.
    ASSERT_EQ(submenu.items.size(), 3u);
    EXPECT_EQ(std::get<PlainDescription>(submenu.items[0].shape).text, "Open");
    EXPECT_EQ(std::get<PredefinedDescription>(submenu.items[1].shape).item.item, PredefinedItem::Separator);
    EXPECT_EQ(std::get<ExistingItem>(submenu.items[2].shape), (ExistingItem { 3, MenuEntryKind::Check }));

    auto icon = std::get<IconDescription>(
        value_of<ItemDescription>(R"({"text": "x", "icon": {"rgba": [1, 2, 3, 4], "width": 1, "height": 1}})")
            .shape);
    // The icon value holds either image data or a native icon; an object with pixels becomes the
    // former, a known name the latter.
    EXPECT_TRUE(std::holds_alternative<ImageArg>(icon.icon.value));
    auto native
        = std::get<IconDescription>(value_of<ItemDescription>(R"({"text": "x", "icon": "TrashFull"})").shape);
    EXPECT_EQ(native.icon, (MenuIcon { NativeIcon::TrashFull }));
}

TEST(ItemDescription, PredefinedItemsAndTheAboutRecord)
{
    // An item is either a bare name or a map with exactly one key. About carries a record, so it
    // needs the map form, though the record may be null. The other items carry nothing: {"Copy":
    // null} is accepted and {"Copy": 1} is not. Unknown keys inside the About record are ignored.
    const std::vector<std::pair<std::string, std::string>> cases {
        { R"({"item": "SelectAll"})", "ok" },
        { R"({"item": {"Copy": null}})", "ok" },
        { R"({"item": {"About": null}})", "ok" },
        { R"({"item": {"About": {"name": "X", "authors": ["a", "b"], "icon": 9, "extra": 1}}})", "ok" },
        { R"({"item": "About"})", "invalid type: unit variant, expected newtype variant" },
        { R"({"item": {"Copy": 1}})", "invalid type: integer `1`, expected unit variant" },
        { R"({"item": {"Copy": null, "Cut": null}})", "invalid value: map, expected map with a single key" },
        { R"({"item": {"About": {"authors": "me"}}})", R"(invalid type: string "me", expected a sequence)" },
        { R"({"item": {"About": {"icon": "/x.png"}}})", "expected RGBA image data, found a file path" },
        { R"({"item": 3})", "invalid type: integer `3`, expected string or map" },
        { R"({"item": "copy"})",
            "unknown variant `copy`, expected one of `Separator`, `Copy`, `Cut`, `Paste`, `SelectAll`, "
            "`Undo`, "
            "`Redo`, `Minimize`, `Maximize`, `Fullscreen`, `Hide`, `HideOthers`, `ShowAll`, `CloseWindow`, "
            "`Quit`, `Services`, `BringAllToFront`, `About`" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(outcome<ItemDescription>(text), expected) << text;

    // Keys in camel case fill the members in snake case, such as shortVersion into short_version.
    // A number as icon is the id of an image resource, and a key left out leaves its member empty.
    auto about = std::get<PredefinedDescription>(value_of<ItemDescription>(
        R"({"item": {"About": {"name": "X", "version": "1", "shortVersion": "1.0", "authors": ["a"],
                "websiteLabel": "w", "icon": 9}}, "text": "About X"})")
                                                     .shape);
    EXPECT_EQ(about.item.item, PredefinedItem::About);
    EXPECT_EQ(about.text, "About X");
    ASSERT_TRUE(about.item.about);
    EXPECT_EQ(about.item.about->name, "X");
    EXPECT_EQ(about.item.about->short_version, "1.0");
    EXPECT_EQ(about.item.about->authors, (std::vector<std::string> { "a" }));
    EXPECT_EQ(about.item.about->website_label, "w");
    EXPECT_EQ(about.item.about->icon, (ImageArg { ImageResourceId { 9 } }));
    EXPECT_FALSE(about.item.about->copyright);
}

// Builds the tree from the inside out: each round wraps the list so far in a new list with one
// submenu. Zero levels give [], and two give a submenu inside a submenu whose own list is empty.
json::Value nested_submenus(size_t levels)
{
    json::Value items = json::Value::array();
    for (size_t i = 0; i < levels; ++i) {
        json::Value submenu = { { "text", "s" }, { "items", std::move(items) } };
        items = json::Value::array({ std::move(submenu) });
    }
    return items;
}

TEST(ItemDescription, DeepNestingIsRefused)
{
    // One level under the limit must still be read.
    EXPECT_TRUE(json::read<std::vector<ItemDescription>>(nested_submenus(max_item_nesting - 1)));
    // Far beyond the limit on purpose: a reader that recursed to the bottom before complaining
    // could run out of stack.
    auto too_deep = json::read<std::vector<ItemDescription>>(nested_submenus(100000));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error(), "menu items nested deeper than 64 levels");
}

TEST(ItemDescription, CheckAcceleratorsWalksSubmenus)
{
    // The faulty accelerator sits inside the submenu, so only a walk that goes down finds it.
    // Items that have no accelerator are passed over.
    auto items = value_of<std::vector<ItemDescription>>(
        R"([{"text": "a", "accelerator": "Ctrl+A"}, {"item": "Copy"}, [1, "Menu"],
            {"text": "s", "items": [{"text": "b", "checked": true, "accelerator": "Ctrl+K+J"}]}])");
    auto checked = check_accelerators(items);
    ASSERT_FALSE(checked);
    // 47 characters reach just past "Ctrl+K": 40 for the text up to the opening quote, 1 for the
    // quote and 6 for the key text.
    EXPECT_EQ(checked.error().substr(0, 47), "menu error: Invalid accelerator format: \"Ctrl+K");
    // Removes the submenu, and with it the only faulty accelerator; what remains must pass.
    items.pop_back();
    EXPECT_TRUE(check_accelerators(items));
}

TEST(NewItemOptions, EveryKeyOptional)
{
    EXPECT_EQ(value_of<NewItemOptions>("{}"), NewItemOptions {});
    // A "handler" key does not make the read fail, and the other keys are still taken.
    auto options = value_of<NewItemOptions>(
        R"({"id": "x", "text": "T", "enabled": false, "checked": true, "accelerator": "Ctrl+T",
            "item": "Paste", "icon": "Add", "items": [{"text": "a"}], "handler": "ignored"})");
    EXPECT_EQ(options.id, "x");
    EXPECT_EQ(options.enabled, false);
    EXPECT_EQ(options.checked, true);
    EXPECT_EQ(options.item->item, PredefinedItem::Paste);
    EXPECT_EQ(options.icon, (MenuIcon { NativeIcon::Add }));
    ASSERT_TRUE(options.items);
    EXPECT_EQ(options.items->size(), 1u);
    // The message names the struct "NewOptions", not the C++ type; that spelling is part of what
    // is checked.
    EXPECT_EQ(outcome<NewItemOptions>(R"("x")"), R"(invalid type: string "x", expected struct NewOptions)");
    // The elements of "items" go through the description reader, so an empty object is refused
    // here as well.
    EXPECT_EQ(outcome<NewItemOptions>(R"({"items": [{}]})"),
        "data did not match any variant of untagged enum ItemDescription");
}

} // namespace
} // namespace pelmora::commands::menu
