/*
 * Splits a text at its first newline and shows both parts in a GTK dialog, in a nested main loop
 * that runs until the user answers.
 */
#include "platform/gtk/message_dialog.h"

#include <gtk/gtk.h>

namespace pelmora::platform::gtk {

void run_message_dialog(const std::string& text)
{
    auto end = text.find('\n');
    std::string primary = text.substr(0, end);
    // Passed through "%s" so that percent signs in the text stay literal.
    GtkWidget* dialog = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_CLOSE, "%s", primary.c_str());
    if (end != std::string::npos)
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str() + end + 1);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

} // namespace pelmora::platform::gtk
