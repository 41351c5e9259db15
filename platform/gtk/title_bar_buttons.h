#pragma once

// The buttons of a title bar that GTK draws itself (client-side decorations,
// as always under Wayland, where no window manager reads the Motif hints):
// the desktop's button layout, less minimize and maximize where the window
// does not offer them. The close button follows the window's deletable flag
// by itself.

#include <gtk/gtk.h>

#include <string>

namespace pelmora::platform::gtk {

// `layout` ("menu:minimize,maximize,close" and the like) without the buttons
// that are not offered.
std::string offered_buttons(const std::string& layout, bool minimize, bool maximize);

// Applies it to `window`'s own title bar, if GTK draws one; `content` is the
// window's child, which is not the title bar.
void offer_title_bar_buttons(GtkWidget* window, GtkWidget* content, bool minimize, bool maximize);

} // namespace pelmora::platform::gtk
