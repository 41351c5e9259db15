#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ranges>
#include <string>
#include <variant>
#include <vector>

#include "acl/catalogue.h"
#include "acl/resolved_policy.h"

namespace pelmora::acl {
namespace {

struct ExpectedGrant {
    GrantContext context;
    std::vector<std::string_view> windows;
    std::vector<std::string_view> webviews;
    std::optional<uint64_t> scope_key;
    bool operator==(const ExpectedGrant&) const = default;
};

ExpectedGrant plain(const CommandGrant& grant)
{
    return { grant.context, { grant.window_patterns.begin(), grant.window_patterns.end() },
        { grant.webview_patterns.begin(), grant.webview_patterns.end() }, grant.scope_key };
}

// Resolves the grant (windows [main], permissions [core:default], local only) through
// the catalogue, the way the compiled-in table was derived.
std::map<std::string, std::vector<ExpectedGrant>> resolve_grant_through_catalogue()
{
    const ExpectedGrant entry { { GrantContext::Kind::Local, {} }, { "main" }, {}, std::nullopt };
    std::map<std::string, std::vector<ExpectedGrant>> allowed;
    auto core = find_by_full_identifier("core:default");
    EXPECT_TRUE(core && std::holds_alternative<const PermissionSetDef*>(*core));
    if (!core)
        return allowed;
    for (std::string_view set_identifier : std::get<const PermissionSetDef*>(*core)->members) {
        auto colon = set_identifier.rfind(':');
        const ModuleManifest* manifest = find_manifest(set_identifier.substr(0, colon));
        auto set = find_in_manifest(*manifest, set_identifier.substr(colon + 1));
        for (std::string_view member : std::get<const PermissionSetDef*>(*set)->members) {
            auto item = find_in_manifest(*manifest, member);
            for (std::string_view command : std::get<const PermissionDef*>(*item)->allowed_commands()) {
                std::string key
                    = "plugin:" + std::string(manifest->module_name()) + "|" + std::string(command);
                allowed[key].push_back(entry);
            }
        }
    }
    return allowed;
}

TEST(ResolvedPolicy, EqualsTheResolutionOfCoreDefault)
{
    std::map<std::string, std::vector<ExpectedGrant>> compiled;
    std::vector<std::string> order;
    for (const CommandEntry& entry : compiled_policy.allowed()) {
        order.emplace_back(entry.command);
        for (const CommandGrant& grant : entry.grants)
            compiled[std::string(entry.command)].push_back(plain(grant));
    }
    auto resolved = resolve_grant_through_catalogue();
    EXPECT_EQ(compiled, resolved);
    // Stored byte-wise by key, exactly as the ordered map iterates.
    std::vector<std::string> resolved_order;
    for (const auto& [key, grants] : resolved)
        resolved_order.push_back(key);
    EXPECT_EQ(order, resolved_order);
}

TEST(ResolvedPolicy, HasNoDenialsAndDoesNotExamineAppCommands)
{
    EXPECT_TRUE(compiled_policy.denied().empty());
    EXPECT_FALSE(compiled_policy.app_commands_examined());
    EXPECT_EQ(grant_name, "main-capability");
}

TEST(ResolvedPolicy, LookupIsExact)
{
    for (std::string_view command : compiled_policy.allowed() | std::views::transform(&CommandEntry::command))
        EXPECT_NE(AccessPolicy::find(compiled_policy.allowed(), command), nullptr) << command;
    for (std::string_view absent : { "plugin:window|set_title", "plugin:window|title|x",
             "plugin:Window|title", "Plugin:window|title", "plugin:window", "plugin:log|log", "",
             "plugin:", "plugin:window|titl", "plugin:window|titles", "plugin:app|app_hide" })
        EXPECT_EQ(AccessPolicy::find(compiled_policy.allowed(), absent), nullptr) << absent;
}

// A grant may name sets and single permissions, deny- ones included: a command reached
// twice is granted once, and a denial goes to the denied map.
inline constexpr std::array<std::string_view, 4> mixed_grant { "core:resources:default",
    "core:resources:allow-close", "core:window:deny-set-title", "log:allow-log" };

TEST(GrantResolution, ReachesEachCommandOnceAndSeparatesDenials)
{
    const auto& allowed = GrantedCommands<mixed_grant, Effect::allow>::keys;
    const auto& denied = GrantedCommands<mixed_grant, Effect::deny>::keys;
    EXPECT_EQ(std::vector<std::string_view>(allowed.begin(), allowed.end()),
        (std::vector<std::string_view> { "plugin:log|log", "plugin:resources|close" }));
    EXPECT_EQ(std::vector<std::string_view>(denied.begin(), denied.end()),
        (std::vector<std::string_view> { "plugin:window|set_title" }));
}

} // namespace
} // namespace pelmora::acl
