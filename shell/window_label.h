#pragma once

#include "platform/shell.h"

#include <expected>
#include <string>
#include <string_view>

namespace pelmora::shell {

// Letters and digits of any script, "-", "/", ":" and "_".
bool is_valid_window_label(std::string_view label);

// Whether a new window may take `label`: a valid label that no open window has.
std::expected<void, std::string> check_new_window_label(platform::Shell& shell, std::string_view label);

} // namespace pelmora::shell
