/*
 * Keeps the command modules under unique names and turns admitted calls into tasks on the pool.
 * The Bridge builds the registry once, fills it in a fixed order and only then hands it to its
 * handler as the router. A call is resolved from its plugin-form string to a module, then to a
 * command, and its request data and resolver move into an Invocation; a failed lookup rejects the
 * call through that resolver instead. Tasks keep a pointer to their command, so the registry has
 * to outlive them.
 */
#include "commands/registry.h"

#include <fmt/format.h>

#include "acl/plugin_command.h"
#include "bridge/bridge.h"
#include "bridge/channel_module.h"
#include "commands/app_module.h"
#include "commands/event_module.h"
#include "commands/image_module.h"
#include "commands/menu_module.h"
#include "commands/path_module.h"
#include "commands/resources_module.h"
#include "commands/webview_module.h"
#include "commands/window_module.h"

namespace pelmora::commands {

Registry::Registry(tasks::TaskPool& pool, const bridge::Services& services)
    : pool_(pool)
    , services_(services)
{
}

std::expected<void, std::string> Registry::add(Module module)
{
    // Checking before the push keeps names unique, so find can stop at its first match.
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

void Registry::route(bridge::AdmittedCall call)
{
    // This refers into `call`: the body and headers are moved out below, but the command string
    // stays in place.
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

    // `call` ends with this function while the task may run later, so the request's parts move
    // into the invocation. The resolver can go with them because the rejecting returns are all
    // above.
    Invocation invocation {
        .command = std::string(plugin->command),
        .body = std::move(call.request.body),
        .headers = std::move(call.request.headers),
        .webview_label = std::move(call.caller.webview_label),
        .window_label = std::move(call.caller.window_label),
        .grants = call.grants,
        .services = services_,
        .resolver = std::move(call.resolver),
    };
    // Should the pool be stopping, the task is destroyed unrun and its resolver
    // answers that the command ended without an answer.
    pool_.submit([run = &command->run, invocation = std::move(invocation)]() mutable {
        (*run)(std::move(invocation));
    });
}

} // namespace pelmora::commands

// The Bridge's module set is defined here rather than in bridge/: the modules
// sit above the bridge, which knows them only as a CommandRouter.
namespace pelmora::bridge {

std::expected<void, std::string> Bridge::register_modules(std::shared_ptr<commands::menu::MenuState> menus)
{
    // A second registration would replace the registry that queued tasks may still point into.
    if (router_)
        return std::unexpected(std::string("modules are already registered"));
    auto registry = std::make_unique<commands::Registry>(pool_, services_);
    // The fixed order is path, event, window, webview, app, resources, image,
    // menu, then the channel module.
    std::vector<commands::Module> modules;
    modules.push_back(commands::path_module());
    modules.push_back(commands::event_module());
    modules.push_back(commands::window_module());
    modules.push_back(commands::webview_module());
    modules.push_back(commands::app_module());
    modules.push_back(commands::resources_module());
    modules.push_back(commands::image_module());
    modules.push_back(commands::menu_module(std::move(menus)));
    modules.push_back(channel_module(services_.channel_store()));
    for (commands::Module& module : modules) {
        // A duplicate name ends registration here: the local registry is dropped, and neither
        // router_ nor the handler has been touched.
        if (auto added = registry->add(std::move(module)); !added)
            return added;
    }
    for (std::string_view name : registry->names())
        module_names_.emplace_back(name);
    // Moving the unique_ptr leaves the Registry at the same address, so the handler's pointer
    // stays valid while router_ holds it.
    handler_.set_router(registry.get());
    router_ = std::move(registry);
    return {};
}

} // namespace pelmora::bridge
