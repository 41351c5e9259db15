/*
 * Maps menu kinds to and from their names and builds the JSON arrays that refer to menu resources.
 */
#include "commands/menu/items_kind.h"

#include "base/json_reader.h"

namespace pelmora::commands::menu {

std::string_view kind_name(MenuEntryKind kind)
{
    return menu_entry_kind_names[static_cast<size_t>(kind)];
}

json::Value item_reference(uint32_t rid, std::string_view menu_id, MenuEntryKind kind)
{
    return json::Value::array({ rid, std::string(menu_id), std::string(kind_name(kind)) });
}

json::Value created_reference(uint32_t rid, std::string_view menu_id)
{
    return json::Value::array({ rid, std::string(menu_id) });
}

} // namespace pelmora::commands::menu

namespace pelmora::json {

std::expected<commands::menu::MenuEntryKind, std::string> Read<commands::menu::MenuEntryKind>::from(
    const Value& v)
{
    auto index = read_unit_variant(v, commands::menu::menu_entry_kind_names);
    if (!index)
        return std::unexpected(std::move(index.error()));
    // The index is a position in menu_entry_kind_names, which follows the order of the enum, so a
    // cast is enough; reordering one without the other would give wrong kinds.
    return static_cast<commands::menu::MenuEntryKind>(*index);
}

} // namespace pelmora::json
