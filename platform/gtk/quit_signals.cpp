#include "platform/gtk/quit_signals.h"

#include <glib-unix.h>

#include <csignal>

namespace pelmora::platform::gtk {

QuitSignals::QuitSignals(QuitRequestHandler handler)
    : handler_(std::move(handler))
    , watches_ { {
          { this, SIGTERM, "SIGTERM", 0 },
          { this, SIGINT, "SIGINT", 0 },
          { this, SIGHUP, "SIGHUP", 0 },
      } }
{
    // The library's handler only marks the signal; the callback runs later in
    // the main loop, where any code may run.
    for (Watch& watch : watches_)
        watch.source = g_unix_signal_add(watch.signum, on_signal, &watch);
}

QuitSignals::~QuitSignals()
{
    // Removing the last source of a signal restores its default action.
    for (Watch& watch : watches_) {
        if (watch.source)
            g_source_remove(watch.source);
    }
}

gboolean QuitSignals::on_signal(gpointer data)
{
    auto* watch = static_cast<Watch*>(data);
    // Copied: the handler may drop this instance.
    QuitRequestHandler handler = watch->owner->handler_;
    if (handler)
        handler(watch->name);
    return G_SOURCE_CONTINUE;
}

} // namespace pelmora::platform::gtk
