/*
 * Builds the application's command modules, each from its own factory, in the order the caller
 * hands them to the bridge.
 */
#include "app/core_modules.h"

#include "commands/app_module.h"
#include "commands/event_module.h"
#include "commands/image_module.h"
#include "commands/menu_module.h"
#include "commands/path_module.h"
#include "commands/resources_module.h"
#include "commands/webview_module.h"
#include "commands/window_module.h"

namespace pelmora::app {

std::vector<bridge::Module> core_modules(std::shared_ptr<commands::menu::MenuState> menus)
{
    std::vector<bridge::Module> modules;
    modules.push_back(commands::path_module());
    modules.push_back(commands::event_module());
    modules.push_back(commands::window_module());
    modules.push_back(commands::webview_module());
    modules.push_back(commands::app_module());
    modules.push_back(commands::resources_module());
    modules.push_back(commands::image_module());
    // The menu module is given shared state: the caller keeps its own pointer, so module and
    // application work on one MenuState.
    modules.push_back(commands::menu_module(std::move(menus)));
    return modules;
}

} // namespace pelmora::app
