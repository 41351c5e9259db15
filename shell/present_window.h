#pragma once

// What a second launch of the application gets from the running one: the main window
// brought to the user, as a click on a running application's launcher does.

#include "platform/shell.h"

namespace pelmora::shell {

// The window to bring forward: `main` while it is open, otherwise the first open
// window; null when none is open (yet, or any more).
platform::Window* window_to_present(platform::Shell& shell);

// Shown if hidden, restored if minimized, then raised and given the keyboard focus.
void present_window(platform::Window& window);

} // namespace pelmora::shell
