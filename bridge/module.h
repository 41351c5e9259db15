#pragma once

// What the modules are made of. A module is a name and a table of commands;
// each command says once, in its row, where it runs: on the main thread at once,
// in the handler that received the call (window, web view and menu work, and
// answers from memory), or as a task on the worker pool (work that may block or
// take long). Either way it answers its Invocation exactly once through the
// resolver.

#include <algorithm>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "acl/grant.h"
#include "bridge/arguments.h"
#include "bridge/call.h"
#include "bridge/resolver.h"
#include "platform/types.h"

namespace pelmora::bridge {

class Services;

struct Invocation {
    std::string command; // the bare command name, e.g. "inner_size"
    Body body;
    platform::HeaderList headers;
    std::string webview_label;
    std::string window_label;
    // The page callback that will read this call's answer, when the answer can
    // carry deliveries to the calling page's own listeners.
    std::optional<uint32_t> carrier_callback;
    std::span<const acl::CommandGrant> grants;
    const Services& services;
    Resolver resolver;

    // Named arguments, with the "invalid args ..." messages of the argument reader.
    template<typename T> std::expected<T, std::string> arg(std::string_view key) const
    {
        return required_arg<T>(body, command, key);
    }
    template<typename T> std::expected<std::optional<T>, std::string> optional_arg(std::string_view key) const
    {
        return bridge::optional_arg<T>(body, command, key);
    }
};

enum class RunsOn {
    // At once, in the handler that received the call; must never block.
    main_thread,
    // On the main thread in a later turn of its loop, out of the engine's
    // handler: for commands that may destroy the calling web view itself.
    main_loop,
    // A task on the worker pool; may block or take long, and reaches windows
    // and web views through run_on_main (bridge/main_thread.h).
    worker,
};

// Shared by every call of the command, possibly on several threads at once.
using CommandFn = std::function<void(Invocation)>;

struct Command {
    std::string_view name;
    RunsOn runs_on;
    CommandFn run;
};

class Module {
public:
    Module(std::string name, std::vector<Command> commands)
        : name_(std::move(name))
        , commands_(std::move(commands))
    {
        std::ranges::sort(commands_, {}, &Command::name);
    }

    const std::string& name() const { return name_; }
    std::span<const Command> commands() const { return commands_; }

    const Command* find(std::string_view command) const
    {
        auto it = std::ranges::lower_bound(commands_, command, {}, &Command::name);
        return it != commands_.end() && it->name == command ? &*it : nullptr;
    }

private:
    std::string name_;
    std::vector<Command> commands_; // by name
};

} // namespace pelmora::bridge
