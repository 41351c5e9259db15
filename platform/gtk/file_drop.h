#pragma once

// Files dragged from other programs onto a web view: the host takes the drag
// so the page never sees a browser drop, and reports enter / over / drop /
// leave with the file paths and the pointer position in physical pixels,
// relative to the web view. Drags that start inside the web view itself, and
// drags that carry no URI list, stay the engine's.

#include "platform/shell.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace pelmora::platform::gtk {

class FileDropTarget {
public:
    using Emit = std::function<void(const WindowEvent&)>;

    FileDropTarget(GtkWidget* widget, Emit emit);
    ~FileDropTarget();
    FileDropTarget(const FileDropTarget&) = delete;
    FileDropTarget& operator=(const FileDropTarget&) = delete;

    // Stops reporting; called when the web view goes away.
    void detach();

private:
    static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static void on_data_received(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info,
        guint time, gpointer self);
    static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
    static gboolean on_leave_settled(gpointer self);

    bool is_file_drag(GdkDragContext* context) const;
    PhysicalPositionF physical(double x, double y) const;
    // For a file drag from elsewhere: keeps the pointer's place and takes
    // back a pending leave. False for any other drag.
    bool follow(GdkDragContext* context, double x, double y);
    void cancel_pending_leave();
    void reset();

    GtkWidget* widget_;
    Emit emit_;
    GdkAtom uri_list_;
    bool data_requested_ { false };
    bool entered_ { false };
    bool dropping_ { false };
    std::vector<std::string> paths_;
    // Where the pointer was last seen: the data of a drag arrives without it.
    double x_ { 0 };
    double y_ { 0 };
    guint pending_leave_ { 0 };
};

} // namespace pelmora::platform::gtk
