#pragma once

// The modules of the application, in registration order, and the dispatch of
// admitted calls to them.

#include <deque>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/task_pool.h"
#include "bridge/dispatch.h"
#include "bridge/services.h"
#include "commands/module.h"

namespace pelmora::commands {

class Registry final : public bridge::CommandRouter {
public:
    // Commands run on `pool` and may use `services`; both outlive the registry.
    Registry(tasks::TaskPool& pool, const bridge::Services& services);

    // Fails with "module {} is already registered" for a second module of a name.
    std::expected<void, std::string> add(Module module);

    const Module* find(std::string_view name) const;
    std::vector<std::string_view> names() const; // registration order

    // A command in plugin form goes to its module with the bare name ("plugin {}
    // not found", "Command {} not found" with the bare name); any other string to
    // the application's own handler, which serves nothing ("Command {} not found"
    // with the whole string). The command runs as a task on the pool.
    void route(bridge::AdmittedCall call) override;

private:
    tasks::TaskPool& pool_;
    const bridge::Services& services_;
    std::deque<Module> modules_; // stable addresses: running tasks refer to their command
};

} // namespace pelmora::commands
