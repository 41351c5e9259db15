#pragma once

// The application's command modules, in their fixed order (the bridge adds its
// own channel module after them).

#include <memory>
#include <vector>

#include "bridge/module.h"

namespace pelmora::commands::menu {
class MenuState;
}

namespace pelmora::app {

// path, event, window, webview, app, resources, image, menu; the menu module
// works on the application's `menus`.
std::vector<bridge::Module> core_modules(std::shared_ptr<commands::menu::MenuState> menus);

} // namespace pelmora::app
