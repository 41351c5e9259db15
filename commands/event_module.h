#pragma once

// The `event` module: pages listen to events, stop listening, and emit events
// to every listener or to the listeners of a target.

#include "commands/answering.h"

namespace pelmora::commands {

inline constexpr std::string_view event_module_name = "event";

// listen {event, target, handler} -> listener id; unlisten {event, eventId};
// emit {event, payload?}; emit_to {target, event, payload?}. Each answers after
// its work has been handed to the web views.
Module event_module();

} // namespace pelmora::commands
