// Sizes and positions of a window. The menu bar sits above the content area
// inside the toplevel: sizes and positions given for the content count it
// out, and the window's own count it in.

#include "platform/gtk/window_impl.h"

#include "platform/gtk/monitors.h"
#include "platform/gtk/window_pixels.h"

#include <algorithm>

namespace pelmora::platform::gtk {

int WindowImpl::scale() const
{
    return gtk_widget_get_scale_factor(window_.get());
}

double WindowImpl::scale_factor() const
{
    return destroyed_ ? reported_scale_ : scale();
}

LogicalSize WindowImpl::logical_inner_size() const
{
    PhysicalSize size = inner_size();
    double factor = scale_factor();
    return { size.width / factor, size.height / factor };
}

PhysicalSize WindowImpl::inner_size() const
{
    if (destroyed_)
        return reported_size_;
    int width = 0;
    int height = 0;
    gtk_window_get_size(native(), &width, &height);
    return physical_size(width, height - menu_bar_->height(), scale());
}

PhysicalSize WindowImpl::outer_size() const
{
    GdkWindow* surface = destroyed_ ? nullptr : gtk_widget_get_window(window_.get());
    if (!surface)
        return inner_size();
    if (!desktop_coordinates_) {
        GdkRectangle frame = visible_frame();
        return physical_size(frame.width, frame.height, scale());
    }
    GdkRectangle frame;
    gdk_window_get_frame_extents(surface, &frame);
    return physical_size(frame.width, frame.height, scale());
}

PhysicalPosition WindowImpl::inner_position() const
{
    if (destroyed_)
        return reported_position_;
    int factor = scale();
    if (!desktop_coordinates_) {
        // The window's own corner stands in for the unknown place on the
        // desktop (outer_position answers 0, 0): the content's offset in it.
        auto [x, y] = content_offset();
        return { x * factor, y * factor };
    }
    int x = 0;
    int y = 0;
    if (GdkWindow* surface = gtk_widget_get_window(window_.get()))
        gdk_window_get_origin(surface, &x, &y);
    else
        gtk_window_get_position(native(), &x, &y);
    // The content area starts below the menu bar.
    return { x * factor, (y + menu_bar_->height()) * factor };
}

PhysicalPosition WindowImpl::outer_position() const
{
    if (destroyed_ || !desktop_coordinates_)
        return reported_position_; // 0, 0 under Wayland: the place is unknown
    int factor = scale();
    if (GdkWindow* surface = gtk_widget_get_window(window_.get())) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(surface, &frame);
        return { frame.x * factor, frame.y * factor };
    }
    int x = 0;
    int y = 0;
    gtk_window_get_position(native(), &x, &y);
    return { x * factor, y * factor };
}

GdkRectangle WindowImpl::visible_frame() const
{
    GtkAllocation content;
    gtk_widget_get_allocation(layout_.get(), &content);
    GdkRectangle frame = content;
    // A title bar that GTK draws itself (as it does under Wayland) is an
    // internal child of the window, above the layout; the shadow around both
    // is not part of the window.
    struct Search {
        GtkWidget* layout;
        GtkAllocation bar { 0, 0, 0, 0 };
        bool found { false };
    } search { layout_.get() };
    gtk_container_forall(
        GTK_CONTAINER(window_.get()),
        +[](GtkWidget* child, gpointer data) {
            auto* search = static_cast<Search*>(data);
            if (child != search->layout && gtk_widget_get_visible(child) && !search->found) {
                gtk_widget_get_allocation(child, &search->bar);
                search->found = true;
            }
        },
        &search);
    if (search.found && search.bar.y < content.y) {
        frame.x = std::min(content.x, search.bar.x);
        frame.y = search.bar.y;
        frame.width = std::max(content.x + content.width, search.bar.x + search.bar.width) - frame.x;
        frame.height = content.y + content.height - frame.y;
    }
    return frame;
}

std::pair<int, int> WindowImpl::content_offset() const
{
    GtkAllocation content;
    gtk_widget_get_allocation(layout_.get(), &content);
    GdkRectangle frame = visible_frame();
    return { content.x - frame.x, content.y - frame.y + menu_bar_->height() };
}

std::optional<MonitorInfo> WindowImpl::current_monitor() const
{
    if (destroyed_)
        return std::nullopt;
    GdkDisplay* display = gtk_widget_get_display(window_.get());
    GdkMonitor* monitor = nullptr;
    if (GdkWindow* surface = gtk_widget_get_window(window_.get())) {
        monitor = gdk_display_get_monitor_at_window(display, surface);
    } else {
        int x = 0;
        int y = 0;
        gtk_window_get_position(native(), &x, &y);
        monitor = gdk_display_get_monitor_at_point(display, x, y);
    }
    if (!monitor)
        return std::nullopt;
    return describe_monitor(monitor);
}

int WindowImpl::window_height(int content) const
{
    return content + menu_bar_->height();
}

void WindowImpl::set_inner_size(LogicalSize size)
{
    gtk_window_resize(
        native(), std::max(1, to_pixels(size.width)), std::max(1, window_height(to_pixels(size.height))));
}

void WindowImpl::set_min_inner_size(std::optional<LogicalSize> size)
{
    min_inner_size_ = size;
    apply_size_hints();
}

void WindowImpl::set_max_inner_size(std::optional<LogicalSize> size)
{
    max_inner_size_ = size;
    apply_size_hints();
}

void WindowImpl::apply_size_hints()
{
    // Geometry hints bind the window manager, so the user cannot drag the
    // content below the minimum (or above the maximum).
    GdkGeometry geometry {};
    int hints = 0;
    if (min_inner_size_) {
        geometry.min_width = to_pixels(min_inner_size_->width);
        geometry.min_height = window_height(to_pixels(min_inner_size_->height));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (max_inner_size_) {
        geometry.max_width = to_pixels(max_inner_size_->width);
        geometry.max_height = window_height(to_pixels(max_inner_size_->height));
        hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(native(), nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void WindowImpl::set_outer_position(LogicalPosition position)
{
    if (desktop_coordinates_)
        gtk_window_move(native(), to_pixels(position.x), to_pixels(position.y));
}

} // namespace pelmora::platform::gtk
