// The pointer over a window: its cursor, grabs and warps, and the drags that
// the window manager carries out for the window.

#include "platform/gtk/window_impl.h"

#include "platform/gtk/window_pixels.h"

#include <utility>

namespace pelmora::platform::gtk {

namespace {

GdkWindowEdge window_edge(ResizeEdge edge)
{
    switch (edge) {
    case ResizeEdge::East:
        return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::North:
        return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::NorthEast:
        return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::NorthWest:
        return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::South:
        return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::SouthEast:
        return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeEdge::SouthWest:
        return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::West:
        return GDK_WINDOW_EDGE_WEST;
    }
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// The pointer in root-window coordinates (logical pixels), for drags that
// the window manager carries out.
std::pair<int, int> pointer_on_screen(GtkWidget* widget)
{
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    int x = 0;
    int y = 0;
    if (pointer)
        gdk_device_get_position(pointer, nullptr, &x, &y);
    return { x, y };
}

} // namespace

void WindowImpl::set_cursor_icon(const std::string& css_name)
{
    cursor_icon_ = css_name;
    apply_cursor();
}

void WindowImpl::set_cursor_visible(bool visible)
{
    cursor_visible_ = visible;
    apply_cursor();
}

// Applied to the window and to its web views; a page that changes its own
// cursor (CSS `cursor`) afterwards takes its web view's back.
void WindowImpl::apply_cursor()
{
    GdkWindow* surface = gtk_widget_get_window(window_.get());
    if (!surface || destroyed_)
        return; // applied when the window is realized
    GdkDisplay* display = gtk_widget_get_display(window_.get());
    auto cursor = GObjectRef<GdkCursor>::adopt(cursor_visible_
            ? gdk_cursor_new_from_name(display, cursor_icon_.c_str())
            : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR));
    gdk_window_set_cursor(surface, cursor.get());
    for (auto& webview : webviews_) {
        if (GdkWindow* view_surface = gtk_widget_get_window(webview->widget());
            view_surface && view_surface != surface)
            gdk_window_set_cursor(view_surface, cursor.get());
    }
}

// Wayland lets a client neither hold the pointer for itself nor move it.
void WindowImpl::set_cursor_grab(bool grab)
{
    GdkWindow* surface = gtk_widget_get_window(window_.get());
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_.get()));
    if (!surface || !seat || !desktop_coordinates_)
        return;
    if (grab)
        gdk_seat_grab(seat, surface, GDK_SEAT_CAPABILITY_POINTER, TRUE, nullptr, nullptr, nullptr, nullptr);
    else
        gdk_seat_ungrab(seat);
}

void WindowImpl::set_ignore_cursor_events(bool ignore)
{
    // An empty input shape lets every click through to what lies below.
    cairo_region_t* nothing = ignore ? cairo_region_create() : nullptr;
    gtk_widget_input_shape_combine_region(window_.get(), nothing);
    if (nothing)
        cairo_region_destroy(nothing);
}

void WindowImpl::set_cursor_position(LogicalPosition position)
{
    GdkWindow* surface = gtk_widget_get_window(window_.get());
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_.get()));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!surface || !pointer || !desktop_coordinates_)
        return;
    int x = 0;
    int y = 0;
    gdk_window_get_origin(surface, &x, &y);
    y += menu_bar_->height(); // the content area starts below the menu bar
    gdk_device_warp(
        pointer, gdk_window_get_screen(surface), x + to_pixels(position.x), y + to_pixels(position.y));
}

void WindowImpl::start_dragging()
{
    auto [x, y] = pointer_on_screen(window_.get());
    gtk_window_begin_move_drag(native(), GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
}

void WindowImpl::start_resize_dragging(ResizeEdge edge)
{
    auto [x, y] = pointer_on_screen(window_.get());
    gtk_window_begin_resize_drag(
        native(), window_edge(edge), GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
}

} // namespace pelmora::platform::gtk
