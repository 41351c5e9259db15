/*
 * Joins the window command families into one module, moving queries, actions and setters in turn
 * and adding create last, so the list keeps that order.
 */
#include "commands/window_module.h"

#include <algorithm>
#include <iterator>

#include "commands/window_commands.h"

namespace pelmora::commands {

Module window_module()
{
    std::vector<Command> commands = window_query_commands();
    std::ranges::move(window_action_commands(), std::back_inserter(commands));
    std::ranges::move(window_setter_commands(), std::back_inserter(commands));
    commands.push_back(window_create_command());
    return Module(std::string(window_module_name), std::move(commands));
}

} // namespace pelmora::commands
