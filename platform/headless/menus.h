#pragma once

// What the headless shell keeps of the menus it is given: copies of the trees
// whose borrowed icon pixels are dropped (their sizes are kept), and the way
// tests find an item by the labels on its path.

#include "platform/menu.h"
#include "platform/types.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::platform::headless {

// A menu tree as handed over, safe to keep: icon pixels are no longer
// pointed to, only their width and height remain.
std::vector<MenuNode> kept_menu(const std::vector<MenuNode>& items);

// The item reached by following `labels` from `items` down through submenus,
// or null.
const MenuNode* find_menu_node(
    const std::vector<MenuNode>& items, std::initializer_list<std::string_view> labels);

// The check items of one drawn menu as a toolkit keeps them. Like GTK's check
// menu items, each holds a state of its own, and setting that state from the
// program emits the same activation as a user's click. The backend mirrors the
// core's states with its activation handler blocked, so only clicks reach the
// core (an unblocked mirror reports every change back as a click, and the core's
// answer to it changes the state again, without end).
class DrawnChecks {
public:
    explicit DrawnChecks(std::function<void(uint64_t key)> activated);

    // Makes the drawn states those of the check items of `items`.
    void mirror(const std::vector<MenuNode>& items);
    // A user's click on `key`: the toolkit flips a check item, then activates.
    // False when `key` is no check item drawn here.
    bool click(uint64_t key);
    std::optional<bool> state(uint64_t key) const;

private:
    void set_active(uint64_t key, bool active);
    void mirror_level(const std::vector<MenuNode>& items);

    std::function<void(uint64_t key)> activated_;
    std::map<uint64_t, bool> active_;
    bool handler_blocked_ { false };
};

struct ShownPopup {
    std::vector<MenuNode> items;
    std::optional<LogicalPosition> at;
};

struct ShownAbout {
    AboutPanel panel; // icon pixels dropped, as above
    std::string parent_label; // empty when shown without a parent
};

} // namespace pelmora::platform::headless
