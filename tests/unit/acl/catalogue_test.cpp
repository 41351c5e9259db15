#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "acl/catalogue.h"

namespace pelmora::acl {
namespace {

std::string dashed(std::string_view command)
{
    std::string result(command);
    std::ranges::replace(result, '_', '-');
    return result;
}

const PermissionDef* permission(std::string_view full_identifier)
{
    auto item = find_by_full_identifier(full_identifier);
    return item && std::holds_alternative<const PermissionDef*>(*item) ? std::get<const PermissionDef*>(*item)
                                                                       : nullptr;
}

const PermissionSetDef* set(std::string_view full_identifier)
{
    auto item = find_by_full_identifier(full_identifier);
    return item && std::holds_alternative<const PermissionSetDef*>(*item)
        ? std::get<const PermissionSetDef*>(*item)
        : nullptr;
}

// Every manifest carries its default set and no other; only the module manifests have
// permissions, two per command.
TEST(Catalogue, EveryManifestHasItsDefaultSetAndPermissionPairs)
{
    for (const ModuleManifest& manifest : catalogue()) {
        SCOPED_TRACE(manifest.key);
        ASSERT_TRUE(manifest.default_set);
        EXPECT_EQ(manifest.default_set->identifier, "default");
        EXPECT_TRUE(manifest.sets.empty());
        EXPECT_EQ(manifest.permissions.size() % 2, 0u);
        EXPECT_EQ(manifest.permissions.empty(), manifest.module_name().empty());
    }
}

// Every command has exactly an allow- and a deny- permission named by the rule,
// the deny- one with an empty allowed list and one denied name, the allow- one the
// reverse; and the allow- ones come first.
TEST(Catalogue, EveryPermissionFollowsTheIdentifierRule)
{
    for (const ModuleManifest& manifest : catalogue()) {
        SCOPED_TRACE(manifest.key);
        std::set<std::string_view> allowed;
        std::set<std::string_view> denied;
        bool seen_deny = false;
        for (const PermissionDef& permission : manifest.permissions) {
            SCOPED_TRACE(permission.identifier);
            bool allows = permission.identifier.starts_with("allow-");
            ASSERT_TRUE(allows || permission.identifier.starts_with("deny-"));
            std::string_view prefix = allows ? "allow-" : "deny-";
            EXPECT_EQ(permission.identifier, std::string(prefix) + dashed(permission.command));
            EXPECT_FALSE(allows && seen_deny);
            seen_deny = seen_deny || !allows;
            if (allows) {
                ASSERT_EQ(permission.allowed_commands().size(), 1u);
                EXPECT_EQ(permission.allowed_commands()[0], permission.command);
                EXPECT_TRUE(permission.denied_commands().empty());
                EXPECT_TRUE(allowed.insert(permission.command).second);
            } else {
                ASSERT_EQ(permission.denied_commands().size(), 1u);
                EXPECT_EQ(permission.denied_commands()[0], permission.command);
                EXPECT_TRUE(permission.allowed_commands().empty());
                EXPECT_TRUE(denied.insert(permission.command).second);
            }
        }
        EXPECT_EQ(allowed, denied);
    }
}

// Default sets name only allow- permissions of their own manifest, or (for core)
// module default sets; none names a deny- permission.
TEST(Catalogue, DefaultSetMembersResolve)
{
    const PermissionSetDef* core = set("core:default");
    ASSERT_NE(core, nullptr);
    for (std::string_view member : core->members)
        EXPECT_NE(set(member), nullptr) << member;
    for (const ModuleManifest& manifest : catalogue()) {
        if (manifest.key == "core")
            continue;
        for (std::string_view member : manifest.default_set->members) {
            SCOPED_TRACE(member);
            EXPECT_TRUE(member.starts_with("allow-"));
            auto item = find_in_manifest(manifest, member);
            ASSERT_TRUE(item);
            EXPECT_TRUE(std::holds_alternative<const PermissionDef*>(*item));
        }
    }
}

TEST(Catalogue, DefaultSetsKeepTheirStoredOrder)
{
    const PermissionSetDef* core = set("core:default");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(std::vector<std::string_view>(core->members.begin(), core->members.end()),
        (std::vector<std::string_view> { "core:path:default", "core:event:default", "core:window:default",
            "core:webview:default", "core:app:default", "core:image:default", "core:resources:default",
            "core:menu:default", "core:tray:default" }));
    const PermissionSetDef* app = set("core:app:default");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(std::vector<std::string_view>(app->members.begin(), app->members.end()),
        (std::vector<std::string_view> { "allow-version", "allow-name", "allow-pelmora-version",
            "allow-identifier", "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
            "allow-supports-multiple-windows" }));
    const PermissionSetDef* webview = set("core:webview:default");
    ASSERT_NE(webview, nullptr);
    EXPECT_EQ(std::vector<std::string_view>(webview->members.begin(), webview->members.end()),
        (std::vector<std::string_view> { "allow-get-all-webviews", "allow-webview-position",
            "allow-webview-size", "allow-internal-toggle-devtools" }));
}

TEST(Catalogue, LookupByFullIdentifierIsExact)
{
    const PermissionDef* title = permission("core:window:allow-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->command, "title");
    EXPECT_EQ(title->effect, Effect::allow);

    const PermissionDef* deny_version = permission("core:app:deny-pelmora-version");
    ASSERT_NE(deny_version, nullptr);
    EXPECT_EQ(deny_version->command, "pelmora_version");
    EXPECT_EQ(deny_version->effect, Effect::deny);

    const PermissionSetDef* core = set("core:default");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core, &*find_manifest("core")->default_set);

    for (std::string_view absent :
        { "core:window:title", "Core:window:allow-title", "core:window:Allow-title", "core:allow-title",
            "core:window:allow-title ", "window:allow-title", "core:window:", "core:window", "allow-title",
            "", ":", "core:log:allow-log", "core:window:default:allow-title", "core:window:allow_set_title" })
        EXPECT_FALSE(find_by_full_identifier(absent)) << absent;

    EXPECT_NE(permission("log:allow-log"), nullptr);
    EXPECT_NE(set("core:path:default"), nullptr);
}

TEST(Catalogue, ManifestLookupIsCaseSensitive)
{
    EXPECT_NE(find_manifest("core:window"), nullptr);
    EXPECT_EQ(find_manifest("core:Window"), nullptr);
    EXPECT_EQ(find_manifest("core:windows"), nullptr);
    EXPECT_EQ(find_manifest("window"), nullptr);
    EXPECT_EQ(find_manifest("core:window")->module_name(), "window");
    EXPECT_EQ(find_manifest("log")->module_name(), "log");
    EXPECT_EQ(find_manifest("core")->module_name(), "");
}

// Commands the grant does not reach are still catalogued.
TEST(Catalogue, ListsCommandsOutsideTheDefaultSets)
{
    const ModuleManifest* window = find_manifest("core:window");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(permission("core:window:allow-set-title"), nullptr);
    auto members = window->default_set->members;
    EXPECT_EQ(std::ranges::find(members, "allow-set-title"), members.end());
    EXPECT_NE(permission("core:tray:allow-set-icon-as-template"), nullptr);
    EXPECT_NE(permission("core:webview:deny-set-webview-zoom"), nullptr);
}

} // namespace
} // namespace pelmora::acl
