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
#include "bridge/module.h"

namespace pelmora::bridge {

class Services;

class Registry final : public CommandRouter {
public:
    // Worker commands run on `pool`; commands may use `services`; both outlive
    // the registry.
    Registry(tasks::TaskPool& pool, const Services& services);

    // Fails with "module {} is already registered" for a second module of a name.
    std::expected<void, std::string> add(Module module);

    const Module* find(std::string_view name) const;
    std::vector<std::string_view> names() const; // registration order

    // A command in plugin form goes to its module with the bare name ("plugin {}
    // not found", "Command {} not found" with the bare name); any other string to
    // the application's own handler, which serves nothing ("Command {} not found"
    // with the whole string). The command runs where its row says: here, or as
    // a task on the pool.
    void route(AdmittedCall call) override;

private:
    tasks::TaskPool& pool_;
    const Services& services_;
    std::deque<Module> modules_; // stable addresses: running tasks refer to their command
};

} // namespace pelmora::bridge
