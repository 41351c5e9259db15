#include "bridge/registry.h"

#include <cstdio>
#include <exception>
#include <memory>

#include <fmt/format.h>

#include "acl/plugin_command.h"
#include "bridge/services.h"

namespace pelmora::bridge {

Registry::Registry(tasks::TaskPool& pool, const Services& services)
    : pool_(pool)
    , services_(services)
{
}

std::expected<void, std::string> Registry::add(Module module)
{
    if (find(module.name()))
        return std::unexpected(fmt::format("module {} is already registered", module.name()));
    modules_.push_back(std::move(module));
    return {};
}

const Module* Registry::find(std::string_view name) const
{
    for (const Module& module : modules_) {
        if (module.name() == name)
            return &module;
    }
    return nullptr;
}

std::vector<std::string_view> Registry::names() const
{
    std::vector<std::string_view> names;
    for (const Module& module : modules_)
        names.push_back(module.name());
    return names;
}

void Registry::route(AdmittedCall call)
{
    const std::string& command_string = call.request.command;
    auto plugin = acl::split_plugin_command(command_string);
    if (!plugin)
        return std::move(call.resolver).reject(fmt::format("Command {} not found", command_string));
    const Module* module = find(plugin->module);
    if (!module)
        return std::move(call.resolver).reject(fmt::format("plugin {} not found", plugin->module));
    const Command* command = module->find(plugin->command);
    if (!command)
        return std::move(call.resolver).reject(fmt::format("Command {} not found", plugin->command));

    Invocation invocation {
        .command = std::string(plugin->command),
        .body = std::move(call.request.body),
        .headers = std::move(call.request.headers),
        .webview_label = std::move(call.caller.webview_label),
        .window_label = std::move(call.caller.window_label),
        .carrier_callback
        = call.request.answer_carries_deliveries ? std::optional(call.request.callback) : std::nullopt,
        .grants = call.grants,
        .services = services_,
        .resolver = std::move(call.resolver),
    };
    if (command->runs_on == RunsOn::main_thread) {
        // As on a worker, a throwing command must not take the process down; its
        // resolver, released on the way out, answers that it ended without an answer.
        try {
            command->run(std::move(invocation));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "pelmora: a command failed: %s\n", error.what());
        }
        return;
    }
    // Should the loop or the pool be stopping, the task is destroyed unrun and
    // its resolver answers that the command ended without an answer.
    if (command->runs_on == RunsOn::main_loop) {
        auto held = std::make_shared<Invocation>(std::move(invocation)); // the shell's tasks are copyable
        services_.shell().post([run = &command->run, held] { (*run)(std::move(*held)); });
        return;
    }
    pool_.submit([run = &command->run, invocation = std::move(invocation)]() mutable {
        (*run)(std::move(invocation));
    });
}

} // namespace pelmora::bridge
