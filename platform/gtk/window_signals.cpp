// What the toolkit tells a window: close requests, its end, its size, place,
// state and scale, and its realization.

#include "platform/gtk/window_impl.h"

#include "platform/gtk/shell_impl.h"

namespace pelmora::platform::gtk {

void WindowImpl::connect_signals()
{
    g_signal_connect(content_.get(), "get-child-position", G_CALLBACK(on_place_webview), this);
    GtkWidget* window = window_.get();
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_changed), this);
    g_signal_connect_after(window, "realize", G_CALLBACK(on_realize), this);
}

gboolean WindowImpl::on_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    // Never closes by itself: the core decides.
    static_cast<WindowImpl*>(data)->emit(window_event::CloseRequested {});
    return TRUE;
}

void WindowImpl::on_destroy(GtkWidget*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    if (self->destroyed_)
        return;
    self->tear_down();
    // The shell frees this object later, from the main loop: the core may
    // still hold the reference while it handles the event below.
    self->shell_.window_destroyed(*self);
    if (self->handler_)
        self->handler_(*self, window_event::Destroyed {});
}

gboolean WindowImpl::on_configure(GtkWidget*, GdkEventConfigure*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    // The window's size less what GTK draws around the content itself (its
    // title bar and shadow under Wayland), as inner_size answers; the event's
    // own size counts those in.
    PhysicalSize size = self->inner_size();
    if (size != self->reported_size_) {
        self->reported_size_ = size;
        self->emit(window_event::Resized { size });
    }
    if (self->destroyed_)
        return FALSE;
    PhysicalPosition position = self->outer_position();
    if (position != self->reported_position_) {
        self->reported_position_ = position;
        self->emit(window_event::Moved { position });
    }
    return FALSE;
}

gboolean WindowImpl::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    static_cast<WindowImpl*>(data)->state_ = event->new_window_state;
    return FALSE;
}

void WindowImpl::on_scale_changed(GObject*, GParamSpec*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    double factor = self->scale();
    if (factor == self->reported_scale_)
        return;
    self->reported_scale_ = factor;
    self->reported_size_ = self->inner_size();
    self->emit(window_event::ScaleChanged { factor, self->reported_size_ });
}

void WindowImpl::on_realize(GtkWidget*, gpointer data)
{
    auto* self = static_cast<WindowImpl*>(data);
    self->apply_window_functions();
    if (self->cursor_icon_ != "default" || !self->cursor_visible_)
        self->apply_cursor();
}

} // namespace pelmora::platform::gtk
