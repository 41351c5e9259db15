/*
 * Builds a module with one command, `close`, which is marked for the main thread and answers null
 * once the resource is closed.
 */
#include "commands/resources_module.h"

#include <cstdint>

#include "bridge/services.h"
#include "commands/answering.h"

namespace pelmora::commands {

namespace {

Outcome close(const Invocation& call, uint32_t rid)
{
    // On failure the resource table's own error text becomes the answer.
    if (auto closed = call.services.resources().close(call.webview_label, call.window_label, rid); !closed)
        return std::unexpected(std::move(closed.error()));
    return nullptr;
}

} // namespace

Module resources_module()
{
    return Module(std::string(resources_module_name),
        { answering("close", RunsOn::main_thread, close, arg<uint32_t>("rid")) });
}

} // namespace pelmora::commands
