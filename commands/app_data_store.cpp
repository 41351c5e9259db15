/*
 * Builds two commands that keep no state and answer constants; the second still has its `uuid`
 * read first, so a malformed one is rejected before the body runs.
 */
#include "commands/app_data_store.h"

#include <array>
#include <cstdint>

#include "commands/answering.h"

namespace pelmora::commands {

std::vector<Command> app_data_store_commands()
{
    return {
        answering("fetch_data_store_identifiers", RunsOn::main_thread,
            [](const Invocation&) -> Outcome { return json::Value::array(); }),
        answering(
            "remove_data_store", RunsOn::main_thread,
            [](const Invocation&, std::array<uint8_t, 16>) -> Outcome { return nullptr; },
            arg<std::array<uint8_t, 16>>("uuid")),
    };
}

} // namespace pelmora::commands
