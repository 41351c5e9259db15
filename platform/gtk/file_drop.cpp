/*
 * Follows a file drag over one widget through GTK's drag signals and turns it into enter, over,
 * drop and leave events. The first motion asks for the URI list, and its arrival produces the
 * enter event; later motions produce over events. A drop is reported at once if the paths are
 * known, otherwise when they arrive. A leave waits for an idle callback, which a following motion
 * or drop cancels. The handlers share the flags, paths and last pointer position, and reset() ends
 * a drag.
 */
#include "platform/gtk/file_drop.h"

namespace pelmora::platform::gtk {

namespace {

std::vector<std::string> file_paths(GtkSelectionData* data)
{
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!uris)
        return paths;
    for (gchar** uri = uris; *uri; ++uri) {
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    return paths;
}

} // namespace

FileDropTarget::FileDropTarget(GtkWidget* widget, Emit emit)
    : widget_(widget)
    , emit_(std::move(emit))
    , uri_list_(gdk_atom_intern_static_string("text/uri-list"))
{
    // Connected before the engine's own handlers run: a handled motion or drop
    // ends the emission, and the void signals are stopped explicitly.
    g_signal_connect(widget_, "drag-motion", G_CALLBACK(on_motion), this);
    g_signal_connect(widget_, "drag-drop", G_CALLBACK(on_drop), this);
    g_signal_connect(widget_, "drag-data-received", G_CALLBACK(on_data_received), this);
    g_signal_connect(widget_, "drag-leave", G_CALLBACK(on_leave), this);
}

FileDropTarget::~FileDropTarget()
{
    detach();
}

// The idle callback and the signal handlers hold a raw pointer to this object, so both must go
// before it does. A second call, such as the destructor's after an explicit one, does nothing.
void FileDropTarget::detach()
{
    cancel_pending_leave();
    if (widget_) {
        g_signal_handlers_disconnect_by_data(widget_, this);
        widget_ = nullptr;
    }
}

bool FileDropTarget::is_file_drag(GdkDragContext* context) const
{
    if (gtk_drag_get_source_widget(context) == widget_)
        return false;
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
        // Atoms are interned, so equal names compare equal as pointers.
        if (GDK_POINTER_TO_ATOM(target->data) == uri_list_)
            return true;
    }
    return false;
}

// GTK reports widget coordinates in logical pixels: (10, 20) at scale factor 2 becomes (20, 40).
PhysicalPositionF FileDropTarget::physical(double x, double y) const
{
    double scale = gtk_widget_get_scale_factor(widget_);
    return { x * scale, y * scale };
}

void FileDropTarget::cancel_pending_leave()
{
    if (pending_leave_) {
        g_source_remove(pending_leave_);
        pending_leave_ = 0;
    }
}

bool FileDropTarget::follow(GdkDragContext* context, double x, double y)
{
    if (!is_file_drag(context))
        return false;
    cancel_pending_leave();
    x_ = x;
    y_ = y;
    return true;
}

// Leaves x_ and y_ alone, since a drop whose data came late reads them after the reset.
void FileDropTarget::reset()
{
    data_requested_ = false;
    entered_ = false;
    dropping_ = false;
    paths_.clear();
}

gboolean FileDropTarget::on_motion(
    GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
{
    auto* self = static_cast<FileDropTarget*>(data);
    // FALSE leaves the drag to the handlers that come after this one.
    if (!self->follow(context, x, y))
        return FALSE;
    if (self->entered_) {
        self->emit_(window_event::DragOver { self->physical(x, y) });
    } else if (!self->data_requested_) {
        // Enter is reported once the paths are known.
        self->data_requested_ = true;
        // The answer comes through drag-data-received; the flag set above keeps further motions
        // from asking again.
        gtk_drag_get_data(widget, context, self->uri_list_, time);
    }
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

gboolean FileDropTarget::on_drop(
    GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
{
    auto* self = static_cast<FileDropTarget*>(data);
    if (!self->follow(context, x, y))
        return FALSE;
    if (self->entered_) {
        // Moved out before reset() clears the list; the event goes out last, when the state is
        // ready for another drag.
        auto paths = std::move(self->paths_);
        self->reset();
        gtk_drag_finish(context, TRUE, FALSE, time);
        self->emit_(window_event::DragDrop { std::move(paths), self->physical(x, y) });
    } else {
        // The paths have not arrived yet: the drop is reported when they do.
        self->dropping_ = true;
        self->data_requested_ = true;
        gtk_drag_get_data(widget, context, self->uri_list_, time);
    }
    return TRUE;
}

void FileDropTarget::on_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
    GtkSelectionData* selection, guint, guint time, gpointer data)
{
    auto* self = static_cast<FileDropTarget*>(data);
    // Data this object did not ask for belongs to another handler, so the emission goes on.
    if (!self->data_requested_)
        return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    auto paths = file_paths(selection);
    if (self->dropping_) {
        self->reset();
        gtk_drag_finish(context, TRUE, FALSE, time);
        self->emit_(window_event::DragDrop { std::move(paths), self->physical(self->x_, self->y_) });
        return;
    }
    if (self->entered_)
        return;
    self->entered_ = true;
    // A copy stays here for the drop, which reports the paths again.
    self->paths_ = paths;
    self->emit_(window_event::DragEnter { std::move(paths), self->physical(self->x_, self->y_) });
}

void FileDropTarget::on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data)
{
    auto* self = static_cast<FileDropTarget*>(data);
    if (!self->data_requested_)
        return;
    g_signal_stop_emission_by_name(widget, "drag-leave");
    // GTK sends a leave right before every drop: report it only if no drop follows.
    if (!self->pending_leave_ && !self->dropping_)
        self->pending_leave_ = g_idle_add(on_leave_settled, self);
}

gboolean FileDropTarget::on_leave_settled(gpointer data)
{
    auto* self = static_cast<FileDropTarget*>(data);
    // Cleared first because the source ends with this call; a stale id would later be passed to
    // g_source_remove.
    self->pending_leave_ = 0;
    bool was_entered = self->entered_;
    self->reset();
    // A drag that left before its paths arrived was never announced, so it gets no leave event
    // either.
    if (was_entered)
        self->emit_(window_event::DragLeave {});
    return G_SOURCE_REMOVE;
}

} // namespace pelmora::platform::gtk
