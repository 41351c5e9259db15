#pragma once

// A message for the user when no window of the application exists yet.

#include <string>

namespace pelmora::platform::gtk {

// Shows `text` (first line bold, the rest below it) in a modal message dialog with a
// Close button, and returns once the user has dismissed it.
void run_message_dialog(const std::string& text);

} // namespace pelmora::platform::gtk
