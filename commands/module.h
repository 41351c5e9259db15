#pragma once

// A module is a name and a table of commands. A command receives one
// Invocation on a pool worker and answers it exactly once through its resolver;
// window work goes to the main thread (bridge/main_thread.h).
//
// Header-only: the bridge's own channel module is built from these types too.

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
#include "bridge/services.h"
#include "platform/types.h"

namespace pelmora::commands {

struct Invocation {
    std::string command; // the bare command name, e.g. "inner_size"
    bridge::Body body;
    platform::HeaderList headers;
    std::string webview_label;
    std::string window_label;
    std::span<const acl::CommandGrant> grants;
    const bridge::Services& services;
    bridge::Resolver resolver;

    // Named arguments, with the "invalid args ..." messages of the argument reader.
    template<typename T> std::expected<T, std::string> arg(std::string_view key) const
    {
        return bridge::required_arg<T>(body, command, key);
    }
    template<typename T> std::expected<std::optional<T>, std::string> optional_arg(std::string_view key) const
    {
        return bridge::optional_arg<T>(body, command, key);
    }
};

using CommandFn = std::function<void(Invocation)>;

struct Command {
    std::string_view name;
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

} // namespace pelmora::commands
