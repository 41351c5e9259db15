// The permission catalogue and the modules the application registers agree: every
// served command has its permission pair, and every catalogued command is served or
// named below as deliberately not served.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "acl/catalogue.h"
#include "acl/plugin_command.h"
#include "app/core_modules.h"
#include "bridge/channel_module.h"
#include "bridge/protocol.h"
#include "bridge/services.h"
#include "commands/menu/state.h"
#include "platform/headless/shell_impl.h"

namespace pelmora::app {
namespace {

// Catalogued commands that no module serves, by design. An empty command list stands
// for the whole module.
struct Unserved {
    std::string_view module;
    std::vector<std::string_view> commands;
    std::string_view reason;
};

const Unserved deliberately_unserved[] = {
    { "tray", {}, "no tray module: the grant admits tray calls, which then fail as an unknown plugin" },
    { "log", {}, "no log module, and no grant includes it" },
    { "app", { "register_listener", "remove_listener" }, "the app module has no listeners on this platform" },
    { "window", { "activity_name", "scene_identifier", "set_overlay_icon" },
        "window features of other platforms" },
    { "webview", { "internal_toggle_devtools" }, "this program has no developer tools" },
};

bool deliberately_unserved_command(std::string_view module, std::string_view command)
{
    for (const Unserved& group : deliberately_unserved) {
        if (group.module == module
            && (group.commands.empty() || std::ranges::find(group.commands, command) != group.commands.end()))
            return true;
    }
    return false;
}

std::string dashed(std::string_view command)
{
    std::string result(command);
    std::ranges::replace(result, '_', '-');
    return result;
}

const acl::ModuleManifest* manifest_of(std::string_view module)
{
    for (const acl::ModuleManifest& manifest : acl::catalogue()) {
        if (!manifest.module_name().empty() && manifest.module_name() == module)
            return &manifest;
    }
    return nullptr;
}

// The modules as the application registers them: its core modules, then the bridge's
// channel module.
class CatalogueAgreement : public ::testing::Test {
protected:
    CatalogueAgreement()
    {
        modules = core_modules(std::make_shared<commands::menu::MenuState>(services, [] {}));
        modules.push_back(bridge::channel_module(services.channel_store()));
    }

    const bridge::Module* served(std::string_view name) const
    {
        auto it = std::ranges::find_if(
            modules, [&](const bridge::Module& module) { return module.name() == name; });
        return it != modules.end() ? &*it : nullptr;
    }

    platform::headless::ShellImpl shell;
    bridge::Services services { shell };
    std::vector<bridge::Module> modules;
};

TEST_F(CatalogueAgreement, EveryServedCommandHasItsAllowAndDenyPermission)
{
    for (const bridge::Module& module : modules) {
        SCOPED_TRACE(module.name());
        if (module.name() == bridge::channel_module_name)
            continue; // the next test
        const acl::ModuleManifest* manifest = manifest_of(module.name());
        ASSERT_NE(manifest, nullptr) << "no manifest for a served module";
        for (const bridge::Command& command : module.commands()) {
            SCOPED_TRACE(command.name);
            for (acl::Effect effect : { acl::Effect::allow, acl::Effect::deny }) {
                auto item = acl::find_in_manifest(
                    *manifest, std::string(acl::identifier_prefix(effect)) + dashed(command.name));
                ASSERT_TRUE(item && std::holds_alternative<const acl::PermissionDef*>(*item));
                const acl::PermissionDef& permission = *std::get<const acl::PermissionDef*>(*item);
                EXPECT_EQ(permission.command, command.name);
                EXPECT_EQ(permission.effect, effect);
            }
        }
    }
}

// The channel module is served outside the catalogue: its one command is the
// channel-fetch command, which the policy never examines.
TEST_F(CatalogueAgreement, TheChannelModuleServesOnlyTheUncataloguedFetchCommand)
{
    const bridge::Module* channel = served(bridge::channel_module_name);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(manifest_of(channel->name()), nullptr);
    ASSERT_EQ(channel->commands().size(), 1u);
    EXPECT_EQ(
        std::string(acl::plugin_prefix) + channel->name() + "|" + std::string(channel->commands()[0].name),
        acl::channel_fetch_command);
}

TEST_F(CatalogueAgreement, EveryCataloguedCommandIsServedOrDeliberatelyNot)
{
    for (const acl::ModuleManifest& manifest : acl::catalogue()) {
        SCOPED_TRACE(manifest.key);
        const bridge::Module* module = served(manifest.module_name());
        for (const acl::PermissionDef& permission : manifest.permissions) {
            if (permission.effect != acl::Effect::allow)
                continue; // its deny- twin names the same command
            SCOPED_TRACE(permission.command);
            bool is_served = module && module->find(permission.command);
            EXPECT_NE(is_served, deliberately_unserved_command(manifest.module_name(), permission.command))
                << (is_served ? "served, yet listed as deliberately unserved"
                              : "neither served nor listed as deliberately unserved");
        }
    }
}

// Each group names a catalogued module, and each command it lists is catalogued there.
TEST_F(CatalogueAgreement, TheUnservedListNamesOnlyCataloguedCommands)
{
    std::set<std::string_view> modules_seen;
    for (const Unserved& group : deliberately_unserved) {
        SCOPED_TRACE(group.module);
        EXPECT_TRUE(modules_seen.insert(group.module).second) << "one group per module";
        EXPECT_FALSE(group.reason.empty());
        const acl::ModuleManifest* manifest = manifest_of(group.module);
        ASSERT_NE(manifest, nullptr);
        EXPECT_EQ(served(group.module) == nullptr, group.commands.empty())
            << "a whole module is listed exactly when no module of that name is served";
        for (std::string_view command : group.commands) {
            auto item = acl::find_in_manifest(*manifest, "allow-" + dashed(command));
            EXPECT_TRUE(item && std::holds_alternative<const acl::PermissionDef*>(*item)) << command;
        }
    }
}

} // namespace
} // namespace pelmora::app
