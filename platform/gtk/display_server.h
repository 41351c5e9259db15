#pragma once

// What the display server lets a client do with its windows. X11 gives every
// client the desktop's coordinates: it may read and set its windows'
// positions, move the pointer and ask the window manager for stacking,
// workspaces and taskbar entries. Wayland keeps all of that to the
// compositor: a client knows neither where its windows are nor where the
// pointer is outside them, and such requests have no protocol to go by.

#include <gtk/gtk.h>

namespace pelmora::platform::gtk {

// True on X11; false under Wayland (and any other server without global coordinates).
bool has_desktop_coordinates(GdkDisplay* display);

} // namespace pelmora::platform::gtk
