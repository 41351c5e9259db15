// Keyboard focus of a window, and what it asks of the user to get it.

#include "platform/gtk/window_impl.h"

namespace pelmora::platform::gtk {

bool WindowImpl::is_focused() const
{
    return !destroyed_ && gtk_window_is_active(native());
}

void WindowImpl::set_focus()
{
    gtk_window_present(native());
}

void WindowImpl::set_focusable(bool focusable)
{
    if (desktop_coordinates_)
        gtk_window_set_accept_focus(native(), focusable);
}

// X11 has one urgency hint for both kinds; it is taken back when the window
// gets the focus.
void WindowImpl::request_user_attention(UserAttention)
{
    if (desktop_coordinates_ && !is_focused())
        gtk_window_set_urgency_hint(native(), TRUE);
}

// X reports a window being focused again as a loss and a gain in a row (a
// present does it, for one). The loss is reported only once the pending
// events are handled without a gain; changes are reported, not repeats.
gboolean WindowImpl::on_focus_in(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    self->cancel_pending_blur();
    gtk_window_set_urgency_hint(self->native(), FALSE);
    if (!self->reported_focus_) {
        self->reported_focus_ = true;
        self->emit(window_event::Focused {});
    }
    return FALSE;
}

gboolean WindowImpl::on_focus_out(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    if (!self->pending_blur_)
        self->pending_blur_ = g_idle_add(on_focus_loss_settled, self);
    return FALSE;
}

gboolean WindowImpl::on_focus_loss_settled(gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    self->pending_blur_ = 0;
    if (self->reported_focus_) {
        self->reported_focus_ = false;
        self->emit(window_event::Blurred {});
    }
    return G_SOURCE_REMOVE;
}

void WindowImpl::cancel_pending_blur()
{
    if (pending_blur_) {
        g_source_remove(pending_blur_);
        pending_blur_ = 0;
    }
}

} // namespace pelmora::platform::gtk
