#pragma once

// Text helpers shared by the argument shapes.

#include <string>
#include <string_view>

namespace pelmora::commands {

// Full Unicode lower-casing (locale independent), so that a name compared "without
// regard to case" matches however a page wrote it. Input is UTF-8.
std::string lower_case(std::string_view text);

// Removes white space (Unicode White_Space) from both ends.
std::string_view trim_white_space(std::string_view text);

} // namespace pelmora::commands
