/*
 * Filters a button layout string and sets the result on the header bar found inside a window. The
 * bar is looked up first; then the layout is read from the window's settings, filtered as plain
 * text and handed to GTK. A window without such a bar is left untouched.
 */
#include "platform/gtk/title_bar_buttons.h"

#include <string_view>

namespace pelmora::platform::gtk {

std::string offered_buttons(const std::string& layout, bool minimize, bool maximize)
{
    std::string kept;
    std::string_view rest = layout;
    for (;;) {
        size_t end = rest.find_first_of(",:");
        std::string_view name = rest.substr(0, end);
        bool dropped = (name == "minimize" && !minimize) || (name == "maximize" && !maximize);
        if (!dropped && !name.empty()) {
            // The comma goes before a name, so a dropped one leaves none behind: with both buttons
            // off, "menu:minimize,maximize,close" becomes "menu:close".
            if (!kept.empty() && kept.back() != ':')
                kept += ',';
            kept += name;
        }
        if (end == std::string_view::npos)
            return kept;
        if (rest[end] == ':')
            kept += ':';
        rest.remove_prefix(end + 1);
    }
}

void offer_title_bar_buttons(GtkWidget* window, GtkWidget* content, bool minimize, bool maximize)
{
    struct Search {
        GtkWidget* content;
        GtkWidget* bar { nullptr };
    } search { content };
    // Unlike gtk_container_foreach, this also visits internal children, and the title bar is one.
    gtk_container_forall(
        GTK_CONTAINER(window),
        +[](GtkWidget* child, gpointer data) {
            auto* search = static_cast<Search*>(data);
            if (child != search->content && GTK_IS_HEADER_BAR(child) && !search->bar)
                search->bar = child;
        },
        &search);
    if (!search.bar)
        return;
    gchar* desktop = nullptr;
    g_object_get(gtk_widget_get_settings(window), "gtk-decoration-layout", &desktop, nullptr);
    std::string layout
        = offered_buttons(desktop ? desktop : "menu:minimize,maximize,close", minimize, maximize);
    // g_object_get returned a copy owned here; `layout` holds its own text by now.
    g_free(desktop);
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(search.bar), layout.c_str());
}

} // namespace pelmora::platform::gtk
