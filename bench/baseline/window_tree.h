// The baseline's window: a bare toplevel holding the web view, or (--window)
// the client's widget tree, hints and handlers around it, and (--menu-bar) the
// client's standard menu bar above the content. The tree decides how the web
// view is allocated and redrawn, and every handler runs on the main loop that
// also answers the page's calls.

#pragma once

#include "rungs.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <deque>
#include <tuple>

namespace baseline {

// The main window's record in the client: 1280 x 800 content, at least
// 960 x 600, centred, titled with the product name.
constexpr int window_width = 1280;
constexpr int window_height = 800;
constexpr int min_width = 960;
constexpr int min_height = 600;

struct WindowParts {
    GtkWidget* window = nullptr;
    GtkWidget* layout = nullptr;
    GtkWidget* content = nullptr;
    GtkWidget* view = nullptr;
    GtkWidget* menu_bar = nullptr;
    int reported_width = 0;
    int reported_height = 0;
    int reported_x = 0;
    int reported_y = 0;
    int reported_scale = 1;
    GdkWindowState state = static_cast<GdkWindowState>(0);
    // The page-first key handler's memory of keys handed to the page.
    std::deque<std::tuple<guint32, guint, guint, guint16>> sent;
};

inline int menu_bar_height(const WindowParts& parts)
{
    if (!parts.menu_bar || !gtk_widget_get_visible(parts.menu_bar))
        return 0;
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height(parts.menu_bar, &minimum, &natural);
    return natural;
}

// --- the standard menu bar (--menu-bar) ---------------------------------------

struct MenuItem {
    const char* label; // null: a separator
    const char* accelerator; // in gtk_accelerator_parse form, or empty
};

inline void on_menu_pick(GtkMenuItem*, gpointer) { }

// Drawn as the client draws an item: a row of an (empty) image and an
// accelerator label, the shortcut bound in the window's accelerator group.
inline void add_menu(
    GtkWidget* bar, GtkAccelGroup* accelerators, const char* title, std::initializer_list<MenuItem> items)
{
    GtkWidget* top = gtk_menu_item_new();
    GtkWidget* top_label = gtk_accel_label_new(title);
    gtk_label_set_xalign(GTK_LABEL(top_label), 0);
    gtk_container_add(GTK_CONTAINER(top), top_label);
    gtk_widget_show(top_label);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    for (const MenuItem& entry : items) {
        if (!entry.label) {
            GtkWidget* separator = gtk_separator_menu_item_new();
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
            gtk_widget_show(separator);
            continue;
        }
        GtkWidget* item = gtk_menu_item_new();
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        GtkWidget* image = gtk_image_new();
        GtkWidget* label = gtk_accel_label_new("");
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_widget_set_hexpand(label, TRUE);
        gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
        gtk_widget_show(row);
        gtk_widget_show(label);
        gtk_container_add(GTK_CONTAINER(item), row);
        g_signal_connect(item, "activate", G_CALLBACK(on_menu_pick), nullptr);
        gtk_label_set_text(GTK_LABEL(label), entry.label);
        guint key = 0;
        GdkModifierType modifiers = static_cast<GdkModifierType>(0);
        if (*entry.accelerator)
            gtk_accelerator_parse(entry.accelerator, &key, &modifiers);
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers);
        if (key && gtk_accelerator_valid(key, modifiers))
            gtk_widget_add_accelerator(item, "activate", accelerators, key, modifiers, GtkAccelFlags(0));
        gtk_widget_set_visible(image, FALSE);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    gtk_widget_show(top);
}

// The client's standard menu as drawn on Linux: the items without a
// counterpart here (Services, Hide Others) are left out, with the separators
// they would leave doubled.
inline GtkWidget* standard_menu_bar(GtkWindow* window, GtkBox* layout)
{
    GtkWidget* bar = gtk_menu_bar_new();
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(window, accelerators);
    gtk_box_pack_start(layout, bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(layout, bar, 0);
    add_menu(bar, accelerators, "Pelmora",
        { { "About Pelmora", "" }, { nullptr, "" }, { "Hide Pelmora", "<Control>h" }, { nullptr, "" },
            { "Quit Pelmora", "<Control>q" } });
    add_menu(bar, accelerators, "File", { { "C&lose Window", "<Control>w" } });
    add_menu(bar, accelerators, "Edit",
        { { "Undo", "<Control>z" }, { "Redo", "<Shift><Control>z" }, { nullptr, "" },
            { "Cu&t", "<Control>x" }, { "&Copy", "<Control>c" }, { "&Paste", "<Control>v" },
            { "Select &All", "<Control>a" } });
    add_menu(bar, accelerators, "View", { { "Toggle Full Screen", "F11" } });
    add_menu(bar, accelerators, "Window",
        { { "&Minimize", "<Control>m" }, { "Zoom", "" }, { nullptr, "" },
            { "C&lose Window", "<Control>w" } });
    add_menu(bar, accelerators, "Help", {});
    g_object_unref(accelerators);
    gtk_widget_set_visible(bar, TRUE);
    return bar;
}

// --- the client's window handlers (--window) ----------------------------------

inline gboolean place_view(GtkOverlay* overlay, GtkWidget* widget, GdkRectangle* allocation, gpointer data)
{
    auto* parts = static_cast<WindowParts*>(data);
    if (widget != parts->view)
        return FALSE;
    *allocation = { 0, 0, gtk_widget_get_allocated_width(GTK_WIDGET(overlay)),
        gtk_widget_get_allocated_height(GTK_WIDGET(overlay)) };
    return TRUE;
}

// The core destroys the window on a close request nobody listens for.
inline gboolean on_delete(GtkWidget* window, GdkEvent*, gpointer)
{
    gtk_widget_destroy(window);
    return TRUE;
}

// What the client reads on every configure event: the content's size (the
// window's less the menu bar) and the frame's place, to report changes.
inline gboolean on_configure(GtkWidget* window, GdkEventConfigure*, gpointer data)
{
    auto* parts = static_cast<WindowParts*>(data);
    int factor = gtk_widget_get_scale_factor(window);
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    parts->reported_width = width * factor;
    parts->reported_height = (height - menu_bar_height(*parts)) * factor;
    if (GdkWindow* surface = gtk_widget_get_window(window)) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(surface, &frame);
        parts->reported_x = frame.x * factor;
        parts->reported_y = frame.y * factor;
    }
    return FALSE;
}

inline gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    static_cast<WindowParts*>(data)->state = event->new_window_state;
    return FALSE;
}

inline gboolean on_focus_change(GtkWidget*, GdkEventFocus*, gpointer)
{
    return FALSE;
}

inline void on_scale_changed(GObject* window, GParamSpec*, gpointer data)
{
    static_cast<WindowParts*>(data)->reported_scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
}

inline void on_realize(GtkWidget* window, gpointer)
{
    if (GdkWindow* surface = gtk_widget_get_window(window))
        gdk_window_set_functions(surface,
            static_cast<GdkWMFunction>(
                GDK_FUNC_MOVE | GDK_FUNC_RESIZE | GDK_FUNC_MINIMIZE | GDK_FUNC_MAXIMIZE | GDK_FUNC_CLOSE));
}

// Keys go to the focused page first; the menu's shortcuts get only those it
// leaves alone.
inline gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data)
{
    auto* parts = static_cast<WindowParts*>(data);
    GtkWindow* window = GTK_WINDOW(widget);
    GtkWidget* focus = gtk_window_get_focus(window);
    if (!focus || !WEBKIT_IS_WEB_VIEW(focus))
        return FALSE;
    auto key = std::make_tuple(event->time, event->keyval, event->state, event->hardware_keycode);
    if (auto back = std::ranges::find(parts->sent, key); back != parts->sent.end()) {
        parts->sent.erase(back);
        gtk_window_propagate_key_event(window, event);
        gtk_window_activate_key(window, event);
        return TRUE;
    }
    parts->sent.push_back(key);
    if (parts->sent.size() > 32)
        parts->sent.pop_front();
    if (gtk_window_propagate_key_event(window, event))
        return TRUE;
    parts->sent.pop_back();
    gtk_window_activate_key(window, event);
    return TRUE;
}

inline void centre(GtkWindow* window)
{
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    gtk_window_move(
        window, area.x + (area.width - window_width) / 2, area.y + (area.height - window_height) / 2);
}

// The client's window, as WindowImpl builds it for the main window's record.
inline void build_client_window(WindowParts& parts, const Rungs& rungs)
{
    GtkWindow* window = GTK_WINDOW(parts.window);
    parts.layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    parts.content = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(window), parts.layout);
    gtk_box_pack_end(GTK_BOX(parts.layout), parts.content, TRUE, TRUE, 0);
    gtk_widget_show(parts.layout);
    if (rungs.menu_bar)
        parts.menu_bar = standard_menu_bar(window, GTK_BOX(parts.layout));
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), &parts);
    GtkWidget* base = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(parts.content), base);
    gtk_widget_show(base);
    gtk_widget_show(parts.content);

    gtk_window_set_title(window, "Pelmora");
    gtk_window_set_default_size(window, window_width, window_height);
    GdkGeometry geometry {};
    geometry.min_width = min_width;
    geometry.min_height = min_height + menu_bar_height(parts);
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(window, TRUE);
    gtk_window_set_decorated(window, TRUE);
    gtk_window_set_deletable(window, TRUE);
    gtk_window_set_focus_on_map(window, TRUE);
    gtk_window_set_accept_focus(window, TRUE);
    gtk_window_set_keep_above(window, FALSE);
    gtk_window_set_keep_below(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, FALSE);
    gtk_window_set_icon(window, nullptr);
    centre(window);

    g_signal_connect(parts.content, "get-child-position", G_CALLBACK(place_view), &parts);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &parts);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), &parts);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), &parts);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_change), &parts);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_change), &parts);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_changed), &parts);
    g_signal_connect_after(window, "realize", G_CALLBACK(on_realize), &parts);
    gtk_widget_show(parts.window);
    gtk_window_present(window);

    // The menu is handed to the window once it exists: the window grows by the bar.
    if (int bar = menu_bar_height(parts)) {
        int width = 0;
        int height = 0;
        gtk_window_get_size(window, &width, &height);
        gtk_window_resize(window, std::max(1, width), std::max(1, height + bar));
    }
}

// Made after the window is shown, as the client makes its web views.
inline void attach_view(WindowParts& parts, const Rungs& rungs)
{
    if (!rungs.window) {
        gtk_container_add(GTK_CONTAINER(parts.window), parts.view);
        gtk_widget_show_all(parts.window);
        return;
    }
    gtk_overlay_add_overlay(GTK_OVERLAY(parts.content), parts.view);
    gtk_widget_show(parts.view);
    // Keys typed into the window reach the page.
    gtk_widget_grab_focus(parts.view);
}

// The bare window is shown with its view (attach_view).
inline void build_window(WindowParts& parts, const Rungs& rungs)
{
    parts.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_signal_connect(parts.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    if (rungs.window)
        return build_client_window(parts, rungs);
    gtk_window_set_title(GTK_WINDOW(parts.window), "Pelmora baseline");
    gtk_window_set_default_size(GTK_WINDOW(parts.window), window_width, window_height);
}

} // namespace baseline
