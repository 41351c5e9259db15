#include "commands/window_commands.h"
#include "commands/window_record.h"

namespace pelmora::commands {

Command window_create_command()
{
    // A bare window: pages get no web view with it.
    return answering("create", RunsOn::main_thread,
        [](const Invocation& call) { return create_from_options(call, false); });
}

} // namespace pelmora::commands
