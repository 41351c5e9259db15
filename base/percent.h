#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// Percent-decodes the input, then replaces invalid UTF-8 sequences with U+FFFD.
std::string percent_decode_lossy(std::string_view input);

} // namespace pelmora
