#pragma once

// The app module's web view data store commands.
//
// Every web view of this client keeps its website data in the web engine's
// default store. That store has no UUID identifier (only stores created for an
// identifier have one, and the client creates none), so there is nothing to
// list and nothing that an identifier could name.

#include "commands/answering.h"

namespace pelmora::commands {

// fetch_data_store_identifiers: always the empty list.
// remove_data_store: reads `uuid` (exactly 16 bytes). No store has that
// identifier, so afterwards none has it, which is what was asked: the answer is
// null, as for a store that was already removed. Nothing is deleted; the
// default store, which holds the hosted site's data, has no identifier and so
// can never be named here.
std::vector<Command> app_data_store_commands();

} // namespace pelmora::commands
