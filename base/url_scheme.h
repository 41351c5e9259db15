#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmora::url {

// The special schemes (ftp, file, http, https, ws, wss).
bool is_special_scheme(std::string_view scheme);

// The scheme's default port; none for file and non-special schemes.
std::optional<uint16_t> default_port(std::string_view scheme);

} // namespace pelmora::url
