#pragma once

// The system the program is built for, where the core's own behaviour follows
// it: the name pages read, the shortcuts of predefined menu items, the per-user
// directories. Decided at build time; everything else about the system is the
// backend's.

#include <string_view>

namespace pelmora::platform {

enum class HostSystem {
    Linux,
    MacOS,
};

#if defined(__APPLE__)
inline constexpr HostSystem host_system = HostSystem::MacOS;
#else
inline constexpr HostSystem host_system = HostSystem::Linux;
#endif

// The operating system name of the page scripts.
inline constexpr std::string_view host_os_name = host_system == HostSystem::MacOS ? "macos" : "linux";

} // namespace pelmora::platform
