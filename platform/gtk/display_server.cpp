/*
 * Recognises an X11 display by its GDK type; null counts as none.
 */
#include "platform/gtk/display_server.h"

#include <gdk/gdkx.h>

namespace pelmora::platform::gtk {

bool has_desktop_coordinates(GdkDisplay* display)
{
    return display && GDK_IS_X11_DISPLAY(display);
}

} // namespace pelmora::platform::gtk
