#pragma once

// The application context: everything the program runs with, assembled once at start from
// the compiled-in data and never changed afterwards.

#include <expected>
#include <string>
#include <string_view>

#include "base/semver.h"
#include "config/settings.h"
#include "platform/types.h"

namespace pelmora::config {

// The identity that the running application reports.
struct PackageIdentity {
    std::string_view name;
    semver::Version version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

struct AppContext {
    Settings settings;
    PackageIdentity package;
    platform::ImageView default_icon;
    ContentPattern pattern { ContentPattern::Plain };
    // Compiled-in page content: the empty set, so the content scheme serves nothing.

    const url::Url& frontend() const { return settings.addresses.frontend; }
    const url::Url& development() const { return settings.addresses.development; }
    const WindowConfig& main_window() const { return settings.windows.front(); }
};

// Parses `hosted_address` three times (main window, development and frontend address) and
// the version text; each parse must succeed. Fails with
// "invalid hosted address `{}`: {}" or "invalid version `{}`: {}".
std::expected<AppContext, std::string> build_context(std::string_view hosted_address);

// The same with the build's hosted address.
std::expected<AppContext, std::string> build_context();

} // namespace pelmora::config
