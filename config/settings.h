#pragma once

// The compiled-in settings record: identity, window list, application-level switches,
// security block, packaging block and address settings. Nothing here is read from a file;
// only the window list and the addresses need the parsed hosted address.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/url.h"
#include "config/identity.h"
#include "config/window_config.h"

namespace pelmora::config {

struct IdentitySettings {
    std::string_view product_name { config::product_name };
    std::string_view version { version_text };
    std::string_view identifier { config::identifier };
    std::optional<std::string_view> main_binary_name; // unset: the packager's default
    // Per-module settings: none, so every module starts with its empty entry.
};

struct AppSettings {
    // Pages reach the host only through the bridge object; no global wrapper object and
    // therefore no global page scripts.
    bool global_page_interface { false };
    bool tray_icon { false };
};

// How page messages reach the host: directly (no isolation frame).
enum class ContentPattern {
    Plain,
};
// The pattern descriptor's `pattern` value that page scripts expect for the plain pattern.
inline constexpr std::string_view plain_pattern_name = "brownfield";

struct SecuritySettings {
    std::optional<std::string_view> content_security_policy; // none
    std::optional<std::string_view> dev_content_security_policy; // none
    bool freeze_prototype { false };
    // Rewriting of a policy is never switched off; without a policy nothing is rewritten.
    bool policy_rewriting_disabled { false };
    bool local_file_scheme_enabled { false };
    std::span<const std::string_view> local_file_allowed_paths {};
    ContentPattern pattern { ContentPattern::Plain };
    // Empty: every capability the program carries is in force.
    std::span<const std::string_view> capabilities {};
    // Headers added to responses of the app's own content scheme: none.
    std::span<const std::pair<std::string_view, std::string_view>> extra_response_headers {};
};

struct PackagingSettings {
    bool active { true };
    bool all_target_formats { true };
    std::span<const std::string_view> icons { icon_list };
    std::optional<std::string_view> publisher;
    std::optional<std::string_view> homepage;
    std::optional<std::string_view> copyright;
    std::optional<std::string_view> licence;
    std::optional<std::string_view> licence_file;
    std::optional<std::string_view> category;
    std::optional<std::string_view> short_description;
    std::optional<std::string_view> long_description;
    // File associations, extra resources and external executables: none.
    bool use_local_tools { false };
    bool updater_artifacts { false };
};

// The hosted address in its two address settings, each parsed on its own. Development
// commands, build features and extra folders to watch are unset.
struct AddressSettings {
    url::Url frontend; // base of app paths and of the hosted-origin test
    url::Url development; // kept for development runs; the running program does not read it
};

struct Settings {
    IdentitySettings identity;
    std::vector<WindowConfig> windows;
    AppSettings app;
    SecuritySettings security;
    PackagingSettings packaging;
    AddressSettings addresses;
};

inline constexpr std::string_view main_window_label = "main";

// The `main` window's record: the hosted address, centred, 1280 x 800 content bounded below
// by 960 x 600, titled with the product name, every other field at its default.
WindowConfig main_window_config(std::string_view address_text, url::Url address);

// The parsed forms of the hosted address, one per use.
struct HostedAddresses {
    url::Url main_window;
    url::Url development;
    url::Url frontend;
};

Settings compiled_settings(std::string_view hosted_address_text, HostedAddresses addresses);

} // namespace pelmora::config
