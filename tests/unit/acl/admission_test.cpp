#include <gtest/gtest.h>

#include <array>

#include "acl/admission.h"
#include "acl/resolved_policy.h"

namespace pelmora::acl {
namespace {

const CallOrigin local { CallOrigin::Kind::Local, {} };
const CallOrigin remote { CallOrigin::Kind::Remote, "https://elsewhere.example/page" };

enum class Outcome { Examined, Unexamined, Refused };

struct Case {
    std::string_view what;
    std::string_view command;
    std::string_view window;
    const CallOrigin* origin;
    Outcome outcome;
};

void check(const AccessPolicy& policy, const Case& c)
{
    SCOPED_TRACE(c.what);
    auto admission = admit(policy, c.command, c.window, c.window, *c.origin);
    switch (c.outcome) {
    case Outcome::Refused:
        ASSERT_FALSE(admission);
        EXPECT_EQ(admission.error(), "Command " + std::string(c.command) + " not allowed by ACL");
        break;
    case Outcome::Examined:
        ASSERT_TRUE(admission) << admission.error();
        EXPECT_TRUE(admission->examined);
        EXPECT_EQ(admission->grants.size(), 1u);
        EXPECT_EQ(admission->plugin, split_plugin_command(c.command));
        break;
    case Outcome::Unexamined:
        ASSERT_TRUE(admission) << admission.error();
        EXPECT_FALSE(admission->examined);
        EXPECT_TRUE(admission->grants.empty());
        EXPECT_EQ(admission->plugin, split_plugin_command(c.command));
        break;
    }
}

TEST(Admission, DecidesEveryKindOfCallByTheCompiledPolicy)
{
    const Case cases[] = {
        { "allowed command, local, main window", "plugin:window|title", "main", &local, Outcome::Examined },
        { "allowed outside window module", "plugin:path|resolve_directory", "main", &local,
            Outcome::Examined },
        { "shell-version command", "plugin:app|pelmora_version", "main", &local, Outcome::Examined },
        { "devtools toggle is granted", "plugin:webview|internal_toggle_devtools", "main", &local,
            Outcome::Examined },
        { "double-click on a drag region", "plugin:window|internal_toggle_maximize", "main", &local,
            Outcome::Examined },
        { "tray command is admitted for dispatch to fail", "plugin:tray|new", "main", &local,
            Outcome::Examined },
        { "allowed command, remote", "plugin:window|title", "main", &remote, Outcome::Refused },
        { "allowed command, other window", "plugin:window|title", "settings", &local, Outcome::Refused },
        { "window label differing in case", "plugin:window|title", "Main", &local, Outcome::Refused },
        { "window label extending main", "plugin:window|title", "main2", &local, Outcome::Refused },
        { "empty window label", "plugin:window|title", "", &local, Outcome::Refused },
        { "catalogued but not granted", "plugin:window|set_title", "main", &local, Outcome::Refused },
        { "press on a drag region", "plugin:window|start_dragging", "main", &local, Outcome::Refused },
        { "webview command outside the default set", "plugin:webview|create_webview", "main", &local,
            Outcome::Refused },
        { "log module is in no grant", "plugin:log|log", "main", &local, Outcome::Refused },
        { "unknown module", "plugin:nothing|title", "main", &local, Outcome::Refused },
        { "no bar", "plugin:window", "main", &local, Outcome::Refused },
        { "third bar-separated part", "plugin:window|title|x", "main", &local, Outcome::Refused },
        { "module in other case", "plugin:Window|title", "main", &local, Outcome::Refused },
        { "command in other case", "plugin:window|Title", "main", &local, Outcome::Refused },
        { "bare prefix", "plugin:", "main", &local, Outcome::Refused },
        { "capital P is not plugin form", "Plugin:window|title", "main", &local, Outcome::Unexamined },
        { "app command, local", "do_something", "main", &local, Outcome::Unexamined },
        { "app command, local, other window", "do_something", "other", &local, Outcome::Unexamined },
        { "empty command, local", "", "main", &local, Outcome::Unexamined },
        { "app command, remote", "do_something", "main", &remote, Outcome::Refused },
        { "capital P, remote", "Plugin:window|title", "main", &remote, Outcome::Refused },
        { "empty command, remote", "", "main", &remote, Outcome::Refused },
        { "channel fetch, local", "plugin:__PELMORA_CHANNEL__|fetch", "main", &local, Outcome::Unexamined },
        { "channel fetch, remote", "plugin:__PELMORA_CHANNEL__|fetch", "main", &remote, Outcome::Unexamined },
        { "channel fetch, other window", "plugin:__PELMORA_CHANNEL__|fetch", "x", &remote,
            Outcome::Unexamined },
        { "channel module, other command", "plugin:__PELMORA_CHANNEL__|send", "main", &local,
            Outcome::Refused },
    };
    for (const Case& c : cases)
        check(compiled_policy, c);
}

TEST(Admission, AdmitsEveryAllowedCommandOnlyFromTheMainWindowOfALocalPage)
{
    for (const CommandEntry& entry : compiled_policy.allowed()) {
        SCOPED_TRACE(entry.command);
        auto admitted = admit(entry.command, "main", "main", local);
        ASSERT_TRUE(admitted);
        EXPECT_TRUE(admitted->examined);
        ASSERT_EQ(admitted->grants.size(), 1u);
        EXPECT_EQ(admitted->grants.data(), entry.grants.data());
        EXPECT_FALSE(admit(entry.command, "main", "main", remote));
        EXPECT_FALSE(admit(entry.command, "other", "main", local));
    }
}

TEST(Admission, TheDispatcherLearnsModuleAndCommand)
{
    auto tray = admit("plugin:tray|new", "main", "main", local);
    ASSERT_TRUE(tray && tray->plugin);
    EXPECT_EQ(tray->plugin->module, "tray");
    EXPECT_EQ(tray->plugin->command, "new");

    auto empty = admit("", "main", "main", local);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->plugin);
}

// The generic decision, for a policy with the parts this program leaves empty.
constexpr std::array<std::string_view, 1> settings_pattern { "settings-*" };
constexpr std::array<std::string_view, 1> panel_pattern { "panel" };
constexpr std::array<std::string_view, 1> main_pattern { "main" };
constexpr std::array<CommandGrant, 1> local_webview_grant { {
    { { GrantContext::Kind::Local, {} }, main_pattern, panel_pattern, 7 },
} };
constexpr std::array<CommandGrant, 1> remote_grant { {
    { { GrantContext::Kind::Remote, "https://partner.example/*" }, settings_pattern, {}, std::nullopt },
} };
constexpr std::array<CommandGrant, 1> local_deny { {
    { { GrantContext::Kind::Local, {} }, {}, {}, std::nullopt },
} };
constexpr std::array<CommandGrant, 0> no_grants {};
constexpr std::array<CommandEntry, 4> test_allowed { {
    { "plugin:demo|blocked", local_webview_grant },
    { "plugin:demo|empty", no_grants },
    { "plugin:demo|local", local_webview_grant },
    { "plugin:demo|remote", remote_grant },
} };
// The denial of the remote command only applies to local origins, so it never bites.
constexpr std::array<CommandEntry, 2> test_denied { {
    { "plugin:demo|blocked", local_deny },
    { "plugin:demo|remote", local_deny },
} };
constexpr AccessPolicy test_policy { test_allowed, test_denied, true };

TEST(Admission, AppliesDenialsPatternsAndRemoteContexts)
{
    const CallOrigin partner { CallOrigin::Kind::Remote, "https://partner.example/page" };
    struct LabelledCase {
        std::string_view what;
        std::string_view command;
        std::string_view window;
        std::string_view webview;
        const CallOrigin* origin;
        bool admitted;
    };
    const LabelledCase cases[] = {
        { "window pattern", "plugin:demo|local", "main", "other", &local, true },
        { "web view pattern alone is enough", "plugin:demo|local", "other", "panel", &local, true },
        { "neither pattern", "plugin:demo|local", "other", "other", &local, false },
        { "local grant, remote origin", "plugin:demo|local", "main", "panel", &partner, false },
        { "denied for local origins", "plugin:demo|blocked", "main", "panel", &local, false },
        { "entry with no grants", "plugin:demo|empty", "main", "main", &local, false },
        { "remote grant, matching address, local-only denial", "plugin:demo|remote", "settings-1", "x",
            &partner, true },
        { "remote grant, other address", "plugin:demo|remote", "settings-1", "x", &remote, false },
        { "remote grant, local origin", "plugin:demo|remote", "settings-1", "x", &local, false },
        { "remote grant, window not matching", "plugin:demo|remote", "main", "x", &partner, false },
        { "app commands examined when flagged", "do_something", "main", "main", &local, false },
        { "channel fetch still unexamined", "plugin:__PELMORA_CHANNEL__|fetch", "main", "main", &local,
            true },
    };
    for (const LabelledCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto admission = admit(test_policy, c.command, c.window, c.webview, *c.origin);
        EXPECT_EQ(admission.has_value(), c.admitted);
    }
    auto scoped = admit(test_policy, "plugin:demo|local", "main", "main", local);
    ASSERT_TRUE(scoped && scoped->grants.size() == 1);
    EXPECT_EQ(scoped->grants.front().scope_key, 7u);
}

} // namespace
} // namespace pelmora::acl
