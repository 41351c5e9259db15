/* A window that other programs' files can be dragged from, as a file manager
 * offers them: its whole area drags the given URIs as a URI list.
 * Usage: drag_source <x> <y> <uri>...  It opens a 200 x 200 window at (x, y),
 * prints "ready" once it is on screen and runs until it is killed. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

static char** uris;

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
    guint time, gpointer user_data)
{
    (void)widget;
    (void)context;
    (void)info;
    (void)time;
    (void)user_data;
    gtk_selection_data_set_uris(data, uris);
}

static gboolean on_mapped(GtkWidget* widget, GdkEvent* event, gpointer user_data)
{
    (void)widget;
    (void)event;
    (void)user_data;
    printf("ready\n");
    fflush(stdout);
    return FALSE;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: drag_source <x> <y> <uri>...\n");
        return 2;
    }
    gtk_init(NULL, NULL);
    uris = argv + 3; /* argv ends with a null pointer, as the URI list must */

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
    gtk_window_move(GTK_WINDOW(window), atoi(argv[1]), atoi(argv[2]));
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(box), gtk_label_new("drag me"));
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY);
    gtk_drag_source_add_uri_targets(box);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(on_drag_data_get), NULL);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
