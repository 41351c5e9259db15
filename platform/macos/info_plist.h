#pragma once

// The Info.plist of the application bundle, written from the identity record.

#include <string>
#include <string_view>

namespace pelmora::platform::macos {

struct BundleInfo {
    std::string_view identifier; // reverse-domain form
    std::string_view name; // what the user reads; also the executable's name
    std::string_view version; // dotted
    std::string_view minimum_system_version; // "11.0"
    std::string_view icon_file; // in Contents/Resources
    std::string_view copyright; // empty for none
};

// The property list as XML, every string escaped.
std::string info_plist(const BundleInfo& info);

} // namespace pelmora::platform::macos
