#include "commands/menu/entry.h"

#include <atomic>
#include <unordered_set>

namespace pelmora::commands::menu {

uint64_t next_menu_counter()
{
    static std::atomic<uint64_t> counter { 1 };
    return counter.fetch_add(1, std::memory_order_relaxed);
}

MenuEntry::MenuEntry(MenuEntryKind entry_kind, std::optional<std::string> menu_id)
    : kind(entry_kind)
    , key(next_menu_counter())
    , id(menu_id ? std::move(*menu_id) : std::to_string(key))
{
}

namespace {

// Depth first with a visited set: menus may share submenus, so a tree can be
// far larger than the entries it is made of.
template<typename Match> EntryRef search(const EntryRef& root, Match match)
{
    std::unordered_set<const MenuEntry*> visited;
    std::vector<const EntryRef*> pending { &root };
    while (!pending.empty()) {
        const EntryRef& entry = *pending.back();
        pending.pop_back();
        if (!visited.insert(entry.get()).second)
            continue;
        if (match(*entry))
            return entry;
        for (const auto& child : entry->items)
            pending.push_back(&child);
    }
    return nullptr;
}

} // namespace

EntryRef find_by_key(const EntryRef& root, uint64_t key)
{
    if (!root)
        return nullptr;
    return search(root, [key](const MenuEntry& entry) { return entry.key == key; });
}

bool reaches(const EntryRef& root, const MenuEntry& target)
{
    return search(root, [&target](const MenuEntry& entry) { return &entry == &target; }) != nullptr;
}

} // namespace pelmora::commands::menu
