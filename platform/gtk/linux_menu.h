#pragma once

// The menu as a Linux user gets it: items whose system action has no
// counterpart here (Services, Hide Others, Show All) are left out, and so are
// the separators that would then stand next to each other or at an end. The
// core's menu model keeps every item; only the drawing leaves them out.

#include "platform/menu.h"

#include <vector>

namespace pelmora::platform::gtk {

std::vector<MenuNode> linux_menu(const std::vector<MenuNode>& items);

} // namespace pelmora::platform::gtk
