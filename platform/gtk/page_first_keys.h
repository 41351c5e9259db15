#pragma once

// Key presses in a window whose focus is a web page go to the page first; the
// window's shortcuts (its menu bar's accelerators) answer only the keys the
// page leaves alone. GTK's own order is the reverse, which would hide Ctrl+Z,
// Ctrl+C and the rest from every page that listens for them.
//
// The engine handles keys asynchronously and hands an unhandled key back by
// dispatching the same event to the window once more; that second arrival is
// recognised here and given to the shortcuts.

#include <gtk/gtk.h>

#include <deque>

namespace pelmora::platform::gtk {

class PageFirstKeys {
public:
    // Connects to `window`, after any handler already there (the menu bar's
    // F10 key stays the menu bar's).
    explicit PageFirstKeys(GtkWidget* window);
    ~PageFirstKeys();

    PageFirstKeys(const PageFirstKeys&) = delete;
    PageFirstKeys& operator=(const PageFirstKeys&) = delete;

private:
    struct Sent {
        guint32 time;
        guint keyval;
        guint state;
        guint16 keycode;
        bool operator==(const Sent&) const = default;
    };

    static gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer self);

    GtkWidget* window_;
    gulong handler_ { 0 };
    std::deque<Sent> sent_; // given to the page, not handed back yet
};

} // namespace pelmora::platform::gtk
