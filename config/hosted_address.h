#pragma once

#include <string_view>

namespace pelmora::config {

// The hosted web app's address, as the build setting PELMORA_HOSTED_URL gives it: the
// main window's url, the frontend address and the development address.
std::string_view hosted_address();

} // namespace pelmora::config
