// Menu item descriptions (nested submenus included) and the options of a new item,
// as JSON text, with every accelerator they carry checked.

#include <vector>

#include "bridge/json_text.h"
#include "commands/menu/items.h"
#include "fuzz/fuzz_check.h"

// Tries one parsed value as three shapes in turn, each attempt independent of the others, and ends
// early on text that is not JSON. Refused accelerators are an ordinary outcome, so those results
// are dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pelmora;
    using commands::menu::ItemDescription;
    auto value = bridge::parse_json_text(fuzz::as_text(data, size));
    if (!value)
        return 0;

    if (auto items = json::read<std::vector<ItemDescription>>(*value)) {
        (void)commands::menu::check_accelerators(*items);
        // The callback never refuses, so it gives check_each no error to stop on.
        size_t visited = 0;
        (void)commands::menu::check_each(
            *items, [&](const ItemDescription&) -> std::expected<void, std::string> {
                ++visited;
                return {};
            });
        // At least, not exactly: a list of one submenu holding two items has size 1 but may count
        // 3.
        fuzz::check(visited >= items->size(), "every description is visited");
        fuzz::check(*items == *items, "a description equals itself");
    }
    if (auto item = json::read<ItemDescription>(*value)) {
        // Only the plain alternative is taken here for its text.
        if (auto* plain = std::get_if<commands::menu::PlainDescription>(&item->shape))
            (void)commands::menu::strip_mnemonics(plain->text);
    }
    if (auto options = json::read<commands::menu::NewItemOptions>(*value)) {
        if (options->items)
            (void)commands::menu::check_accelerators(*options->items);
        if (options->text)
            (void)commands::menu::strip_mnemonics(*options->text);
    }
    return 0;
}
