/*
 * Gives predefined menu items their standard labels and shortcuts, and reads them from JSON. The
 * enum value is the index into both the name list and the table of standards, so the three must
 * keep the same order. About is the one item that carries data: reading a choice looks up the name
 * first, then hands the value under About to the record reader.
 */
#include "commands/menu/items_predefined.h"

#include "base/json_reader.h"
#include "base/try.h"

namespace pelmora::commands::menu {

namespace {

struct Standard {
    std::string_view label; // a trailing space marks the labels that take the application name
    std::string_view shortcut;
};

// Indexed by PredefinedItem.
constexpr std::array<Standard, 18> standards { {
    { "", "" }, // Separator
    { "&Copy", "CmdOrCtrl+C" },
    { "Cu&t", "CmdOrCtrl+X" },
    { "&Paste", "CmdOrCtrl+V" },
    { "Select &All", "CmdOrCtrl+A" },
    { "Undo", "CmdOrCtrl+Z" },
    { "Redo", "Shift+CmdOrCtrl+Z" },
    { "&Minimize", "CmdOrCtrl+M" },
    { "Zoom", "" }, // Maximize
    { "Toggle Full Screen", "Ctrl+CmdOrCtrl+F" }, // Fullscreen
    { "Hide ", "CmdOrCtrl+H" },
    { "Hide Others", "Alt+CmdOrCtrl+H" },
    { "Show All", "" },
    { "C&lose Window", "CmdOrCtrl+W" },
    { "Quit ", "CmdOrCtrl+Q" },
    { "Services", "" },
    { "Bring All to Front", "" },
    { "About ", "" },
} };

} // namespace

std::string predefined_label(PredefinedItem item, std::string_view app_name)
{
    auto label = standards[static_cast<size_t>(item)].label;
    // The trailing space in the table decides whether the name is added, so removing it from "Quit
    // " would drop the name. With the name "Demo " the joined text is "Quit Demo ", whose last
    // non-blank is at 8, so 9 characters are kept: "Quit Demo". An empty name leaves "Quit".
    if (!label.ends_with(' '))
        return std::string(label);
    std::string named = std::string(label) + std::string(app_name);
    constexpr std::string_view blanks = " \t\r\n\f\v";
    auto begin = named.find_first_not_of(blanks);
    // Guards the substr below, which would throw if given npos as its start.
    if (begin == std::string::npos)
        return {};
    return named.substr(begin, named.find_last_not_of(blanks) - begin + 1);
}

std::string_view predefined_shortcut(PredefinedItem item)
{
    return standards[static_cast<size_t>(item)].shortcut;
}

std::string_view linux_predefined_shortcut(PredefinedItem item)
{
    if (item == PredefinedItem::Fullscreen)
        return "F11";
    return predefined_shortcut(item);
}

} // namespace pelmora::commands::menu

namespace pelmora::json {

using namespace commands::menu;

std::expected<AboutRecord, std::string> Read<AboutRecord>::from(const Value& v)
{
    static constexpr std::array<FieldNames, 11> fields {
        FieldNames { "name" },
        FieldNames { "version" },
        FieldNames { "shortVersion" },
        FieldNames { "authors" },
        FieldNames { "comments" },
        FieldNames { "copyright" },
        FieldNames { "license" },
        FieldNames { "website" },
        FieldNames { "websiteLabel" },
        FieldNames { "credits" },
        FieldNames { "icon" },
    };
    AboutRecord out;
    // Parallel to `fields`: slot 2 receives "shortVersion". The null slots at 3 and 10 are the
    // authors and the icon, which are not plain strings; the callback must handle them before it
    // dereferences a slot. A key inserted in the middle shifts these numbers, so both arrays and
    // both tests change together.
    const std::array<std::optional<std::string>*, 11> text_slots { &out.name, &out.version,
        &out.short_version, nullptr, &out.comments, &out.copyright, &out.license, &out.website,
        &out.website_label, &out.credits, nullptr };
    auto walked = walk_object(
        v, "struct AboutRecord", fields,
        [&](size_t field, const Value& value) -> std::expected<void, std::string> {
            if (field == 3)
                return read_into(value, out.authors);
            if (field == 10)
                return read_into(value, out.icon);
            return read_into(value, *text_slots[field]);
        },
        UnknownKeys::Ignore);
    if (!walked)
        return std::unexpected(std::move(walked.error()));
    return out;
}

std::expected<PredefinedChoice, std::string> Read<PredefinedChoice>::from(const Value& v)
{
    constexpr size_t about = static_cast<size_t>(PredefinedItem::About);
    auto index_of = [](std::string_view name) -> std::expected<size_t, std::string> {
        for (size_t i = 0; i < predefined_item_names.size(); ++i)
            if (predefined_item_names[i] == name)
                return i;
        return std::unexpected(unknown_variant(name, predefined_item_names));
    };

    if (v.is_string()) {
        auto index = TRY(index_of(v.get_ref<const std::string&>()));
        // The bare string "About" is refused because this item needs a value, even if that value
        // is null.
        if (index == about)
            return std::unexpected(std::string("invalid type: unit variant, expected newtype variant"));
        return PredefinedChoice { static_cast<PredefinedItem>(index), std::nullopt };
    }
    if (!v.is_object())
        return std::unexpected(invalid_type(v, "string or map"));
    if (v.size() != 1)
        return std::unexpected(invalid_value(v, "map with a single key"));
    auto entry = v.begin();
    auto index = TRY(index_of(entry.key()));
    // Items other than About accept the object form with null alone: {"Copy": null} reads like
    // "Copy", and {"Copy": 1} is an error.
    if (index != about) {
        if (!entry.value().is_null())
            return std::unexpected(invalid_type(entry.value(), "unit variant"));
        return PredefinedChoice { static_cast<PredefinedItem>(index), std::nullopt };
    }
    auto record = TRY(read<std::optional<AboutRecord>>(entry.value()));
    return PredefinedChoice { PredefinedItem::About, std::move(record) };
}

} // namespace pelmora::json
