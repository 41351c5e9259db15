/*
 * Turns the JSON that pages send into menu item descriptions and offers checks over the finished
 * tree. Reading has two steps: the keys present pick a shape, then a shared field walk fills
 * optional slots from which that shape is built. The items of a submenu go back through the first
 * step at a depth one higher, which bounds the recursion. The first error ends the read.
 * Accelerators stay unparsed, so a caller that wants bad ones refused early runs the check on the
 * result.
 */
#include "commands/menu/items.h"

#include "base/try.h"
#include "commands/menu/accelerator.h"

#include <array>

#include <fmt/format.h>

namespace pelmora::commands::menu {

bool SubmenuDescription::operator==(const SubmenuDescription& other) const
{
    // Written out by hand, so a field added to SubmenuDescription must be added here too, or
    // submenus that differ in it alone compare equal.
    return text == other.text && items == other.items && id == other.id && enabled == other.enabled
        && icon == other.icon;
}

bool ItemDescription::operator==(const ItemDescription& other) const
{
    return shape == other.shape;
}

std::string strip_mnemonics(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The extra step after a pair keeps its second mark from starting another pair: "&&&Copy"
    // gives "&Copy", the first two marks making one and the third being dropped. A lone mark at
    // the end is dropped as well.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        }
    }
    return out;
}

namespace {

std::expected<void, std::string> check_accelerator(const std::optional<std::string>& accelerator)
{
    if (!accelerator)
        return {};
    // The parsed value is discarded; TRY is here to pass the error up.
    TRY(parse_accelerator(*accelerator));
    return {};
}

} // namespace

std::expected<void, std::string> check_each(
    std::span<const ItemDescription> items, const DescriptionCheck& check)
{
    // A submenu is checked before its items, so when both fail the submenu's error is returned.
    // The walk sets no depth limit of its own; descriptions from the reader are already held to
    // max_item_nesting.
    for (const auto& description : items) {
        if (auto checked = check(description); !checked)
            return checked;
        if (const auto* submenu = std::get_if<SubmenuDescription>(&description.shape)) {
            if (auto checked = check_each(submenu->items, check); !checked)
                return checked;
        }
    }
    return {};
}

std::expected<void, std::string> check_accelerators(std::span<const ItemDescription> items)
{
    return check_each(items, [](const ItemDescription& description) {
        return std::visit(
            [](const auto& shape) -> std::expected<void, std::string> {
                // Decided at compile time by whether the shape has an `accelerator` member, so
                // existing, predefined and submenu items pass. What a submenu holds is still
                // reached, since check_each descends into it.
                if constexpr (requires { shape.accelerator; })
                    return check_accelerator(shape.accelerator);
                else
                    return {};
            },
            description.shape);
    });
}

} // namespace pelmora::commands::menu

namespace pelmora::json {

using namespace commands::menu;

namespace {

std::expected<ItemDescription, std::string> read_description(const Value& v, size_t depth);

std::expected<std::vector<ItemDescription>, std::string> read_descriptions(const Value& v, size_t depth)
{
    if (!v.is_array())
        return std::unexpected(invalid_type(v, "a sequence"));
    // `depth` is the level of this list's elements. A top item is at level 1 and its `items` at
    // level 2, so with a limit of 64 a submenu at level 64 is refused even if its list is empty,
    // as that list would be level 65.
    if (depth > max_item_nesting)
        return std::unexpected(fmt::format("menu items nested deeper than {} levels", max_item_nesting));
    std::vector<ItemDescription> out;
    out.reserve(v.size());
    for (const auto& element : v) {
        auto item = TRY(read_description(element, depth));
        out.push_back(std::move(item));
    }
    return out;
}

bool present(const Value& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && !found->is_null();
}

// Every key a description may carry; each shape reads the ones it has.
enum Field : size_t { Text, Checked, Items, Icon, Id, Enabled, Accelerator, Handler, Item };
// The position here is the number walk_object hands to the callback, which read_fields casts to
// Field, so the order must match the enum: "icon" at position 3 is Icon.
constexpr std::array<FieldNames, 9> description_fields {
    FieldNames { "text" },
    FieldNames { "checked" },
    FieldNames { "items" },
    FieldNames { "icon" },
    FieldNames { "id" },
    FieldNames { "enabled" },
    FieldNames { "accelerator" },
    FieldNames { "handler" },
    FieldNames { "item" },
};

// The fields of the chosen shape, read strictly; `wanted` names the ones the shape has.
struct DescriptionFields {
    std::optional<std::string> text;
    std::optional<bool> checked;
    std::optional<std::vector<ItemDescription>> items;
    std::optional<MenuIcon> icon;
    std::optional<std::string> id;
    std::optional<bool> enabled;
    std::optional<std::string> accelerator;
    std::optional<Value> handler;
    std::optional<PredefinedChoice> item;
};

std::expected<DescriptionFields, std::string> read_fields(
    const Value& v, std::initializer_list<Field> wanted, size_t depth, std::string_view expected)
{
    DescriptionFields out;
    auto walked = walk_object(
        v, expected, description_fields,
        [&](size_t field, const Value& value) -> std::expected<void, std::string> {
            // A known key that the chosen shape lacks is skipped with its value unread, so a
            // malformed `icon` on a check item causes no error.
            if (std::find(wanted.begin(), wanted.end(), static_cast<Field>(field)) == wanted.end())
                return {};
            switch (static_cast<Field>(field)) {
            case Text:
                return read_into(value, out.text);
            case Checked:
                return read_into(value, out.checked);
            case Items: {
                if (value.is_null())
                    return {};
                auto items = TRY(read_descriptions(value, depth + 1));
                out.items = std::move(items);
                return {};
            }
            case Icon:
                return read_into(value, out.icon);
            case Id:
                return read_into(value, out.id);
            case Enabled:
                return read_into(value, out.enabled);
            case Accelerator:
                return read_into(value, out.accelerator);
            case Handler:
                if (!value.is_null())
                    out.handler = value;
                return {};
            case Item:
                return read_into(value, out.item);
            }
            return {};
        },
        UnknownKeys::Ignore);
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    return out;
}

std::expected<ItemDescription, std::string> read_description(const Value& v, size_t depth)
{
    if (v.is_array()) {
        auto existing = TRY(read<std::tuple<uint32_t, MenuEntryKind>>(v));
        return ItemDescription { ExistingItem { std::get<0>(existing), std::get<1>(existing) } };
    }
    // Past this test `item` or `text` is non-null. Once `item` is ruled out too, `text` must be
    // there, which is why the later branches dereference it untested.
    if (!v.is_object() || (!present(v, "item") && !present(v, "text")))
        return std::unexpected(no_matching_variant("ItemDescription"));

    if (present(v, "item")) {
        auto fields = TRY(read_fields(v, { Item, Text }, depth, "struct PredefinedItem"));
        return ItemDescription { PredefinedDescription { std::move(*fields.item), std::move(fields.text) } };
    }
    // The order of these tests settles overlaps: {"text": "A", "checked": true, "icon": "Add"}
    // becomes a check item without its icon, while {"text": "A", "checked": null} falls through to
    // a plain item.
    if (present(v, "checked")) {
        auto fields
            = read_fields(v, { Text, Checked, Id, Enabled, Accelerator, Handler }, depth, "struct CheckItem");
        if (!fields)
            return std::unexpected(std::move(fields.error()));
        return ItemDescription { CheckDescription { std::move(*fields->text), *fields->checked,
            std::move(fields->id), fields->enabled.value_or(true), std::move(fields->accelerator),
            std::move(fields->handler) } };
    }
    if (present(v, "items")) {
        auto fields = TRY(read_fields(v, { Text, Items, Id, Enabled, Icon }, depth, "struct Submenu"));
        return ItemDescription { SubmenuDescription { std::move(*fields.text), std::move(*fields.items),
            std::move(fields.id), fields.enabled.value_or(true), std::move(fields.icon) } };
    }
    if (present(v, "icon")) {
        auto fields
            = read_fields(v, { Text, Icon, Id, Enabled, Accelerator, Handler }, depth, "struct IconItem");
        if (!fields)
            return std::unexpected(std::move(fields.error()));
        return ItemDescription { IconDescription { std::move(*fields->text), std::move(*fields->icon),
            std::move(fields->id), fields->enabled.value_or(true), std::move(fields->accelerator),
            std::move(fields->handler) } };
    }
    auto fields = TRY(read_fields(v, { Text, Id, Enabled, Accelerator, Handler }, depth, "struct MenuItem"));
    return ItemDescription { PlainDescription { std::move(*fields.text), std::move(fields.id),
        fields.enabled.value_or(true), std::move(fields.accelerator), std::move(fields.handler) } };
}

} // namespace

std::expected<ItemDescription, std::string> Read<ItemDescription>::from(const Value& v)
{
    return read_description(v, 1);
}

std::expected<NewItemOptions, std::string> Read<NewItemOptions>::from(const Value& v)
{
    // No key is required here, and a missing `enabled` stays empty instead of becoming true. Level
    // 1 stands for the entry being created, so its `items` are read at level 2, as for a submenu.
    auto fields = read_fields(
        v, { Text, Checked, Items, Icon, Id, Enabled, Accelerator, Item }, 1, "struct NewOptions");
    if (!fields)
        return std::unexpected(std::move(fields.error()));
    return NewItemOptions { std::move(fields->id), std::move(fields->text), fields->enabled, fields->checked,
        std::move(fields->accelerator), std::move(fields->item), std::move(fields->icon),
        std::move(fields->items) };
}

} // namespace pelmora::json
