/*
 * Settles which window a call means by taking the label from the call or its caller and matching
 * it against the shell's open windows.
 */
#include "commands/window_target.h"

#include "base/try.h"
#include "bridge/pages.h"

namespace pelmora::commands {

platform::Window* find_window(platform::Shell& shell, std::string_view label)
{
    for (platform::Window* window : shell.windows()) {
        if (window->label() == label)
            return window;
    }
    return nullptr;
}

std::expected<std::string, std::string> target_label(const Invocation& call, std::string_view caller_label)
{
    auto label = TRY(call.optional_arg<std::string>("label"));
    // An empty label counts as none, so it is never looked up.
    if (!label || label->empty())
        return std::string(caller_label);
    return std::move(*label);
}

} // namespace pelmora::commands
