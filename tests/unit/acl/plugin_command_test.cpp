#include <gtest/gtest.h>

#include "acl/plugin_command.h"

namespace pelmora::acl {
namespace {

TEST(PluginCommand, SplitsModuleAndCommandAtBars)
{
    struct Case {
        std::string_view command;
        std::optional<PluginCommand> split;
    };
    const Case cases[] = {
        { "plugin:window|title", PluginCommand { "window", "title" } },
        { "plugin:window", PluginCommand { "window", "" } },
        { "plugin:window|title|extra", PluginCommand { "window", "title" } },
        { "plugin:window|title|extra|more", PluginCommand { "window", "title" } },
        { "plugin:window|", PluginCommand { "window", "" } },
        { "plugin:|title", PluginCommand { "", "title" } },
        { "plugin:", PluginCommand { "", "" } },
        { "plugin:Window|Title", PluginCommand { "Window", "Title" } },
        { "plugin:__PELMORA_CHANNEL__|fetch", PluginCommand { "__PELMORA_CHANNEL__", "fetch" } },
        { "Plugin:window|title", std::nullopt },
        { "plugin window|title", std::nullopt },
        { " plugin:window|title", std::nullopt },
        { "plugin", std::nullopt },
        { "", std::nullopt },
        { "title", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_plugin_command(c.command), c.split) << c.command;
}

} // namespace
} // namespace pelmora::acl
