#include "platform/gtk/page_first_keys.h"

#include <webkit2/webkit2.h>

#include <algorithm>

namespace pelmora::platform::gtk {

namespace {

// Keys a page handled never come back; the oldest are forgotten.
constexpr size_t remembered_keys = 32;

} // namespace

PageFirstKeys::PageFirstKeys(GtkWidget* window)
    : window_(window)
    , handler_(g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), this))
{
}

PageFirstKeys::~PageFirstKeys()
{
    // The window is still referenced by its owner; a destroyed one has lost
    // its handlers already.
    if (g_signal_handler_is_connected(window_, handler_))
        g_signal_handler_disconnect(window_, handler_);
}

gboolean PageFirstKeys::on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data)
{
    auto* self = static_cast<PageFirstKeys*>(data);
    GtkWindow* window = GTK_WINDOW(widget);
    GtkWidget* focus = gtk_window_get_focus(window);
    if (!focus || !WEBKIT_IS_WEB_VIEW(focus))
        return FALSE; // the toolkit's order: shortcuts, then the focus

    Sent key { event->time, event->keyval, event->state, event->hardware_keycode };
    if (auto back = std::ranges::find(self->sent_, key); back != self->sent_.end()) {
        // The page left the key alone. The web view expects to see it once more
        // (and lets it pass); then the shortcuts may have it.
        self->sent_.erase(back);
        gtk_window_propagate_key_event(window, event);
        gtk_window_activate_key(window, event);
        return TRUE;
    }
    self->sent_.push_back(key);
    if (self->sent_.size() > remembered_keys)
        self->sent_.pop_front();
    if (gtk_window_propagate_key_event(window, event))
        return TRUE;
    self->sent_.pop_back();
    gtk_window_activate_key(window, event);
    return TRUE;
}

} // namespace pelmora::platform::gtk
