#include "commands/app_data_store.h"

#include <array>
#include <cstdint>

#include "commands/answering.h"

namespace pelmora::commands {

std::vector<Command> app_data_store_commands()
{
    return {
        answering("fetch_data_store_identifiers",
            [](const Invocation&) -> Outcome { return json::Value::array(); }),
        answering("remove_data_store",
            [](const Invocation& call) -> Outcome {
                auto uuid = call.arg<std::array<uint8_t, 16>>("uuid");
                if (!uuid)
                    return std::unexpected(std::move(uuid.error()));
                return nullptr;
            }),
    };
}

} // namespace pelmora::commands
