#pragma once

// The window module's commands, by family.

#include <vector>

#include "commands/answering.h"

namespace pelmora::commands {

// State, geometry, title and theme of a window; all windows; monitors; the cursor.
std::vector<Command> window_query_commands();
// center, show, ..., close, destroy, and the switches (set_resizable, ...).
std::vector<Command> window_action_commands();
// The setters that take a typed `value` (set_title, set_size, ...).
std::vector<Command> window_setter_commands();
// create: a bare window from a window settings record.
Command window_create_command();

} // namespace pelmora::commands
