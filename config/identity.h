#pragma once

// Who the application says it is. Compiled-in constants: the running program reads them
// from the application context, the packager from the packaging block.

#include <array>
#include <string_view>

namespace pelmora::config {

inline constexpr std::string_view product_name = "Pelmora";
inline constexpr std::string_view version_text = "0.1.0";
// The maker's reverse domain followed by the product's lower-case name; the
// per-application directories derive from it.
inline constexpr std::string_view identifier = "com.quellbrook.hq.pelmora";
inline constexpr std::string_view authors = "Quellbrook Technologies";
inline constexpr std::string_view description
    = "Pelmora desktop client \xE2\x80\x94 wraps the hosted web app in a native window";
// The name of the executable module.
inline constexpr std::string_view package_name = "app";

// Paths relative to the source root, in the order the packager reads them.
inline constexpr std::array<std::string_view, 5> icon_list {
    "icons/32x32.png",
    "icons/128x128.png",
    "icons/128x128@2x.png",
    "icons/icon.icns",
    "icons/icon.ico",
};

static_assert(identifier.size() == 25);
static_assert(identifier.ends_with(".pelmora"));
static_assert(description.size() == 70);

} // namespace pelmora::config
