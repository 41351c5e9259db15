#pragma once

// The system's requests to end the process (SIGTERM from a session or a
// service manager, SIGINT from a terminal's Ctrl+C, SIGHUP when the terminal
// goes) turned into calls on the main loop, where the core decides what they
// mean. While an instance lives the signals no longer end the process by
// themselves; when it goes, their default action is back.

#include "platform/shell.h"

#include <glib.h>

#include <array>

namespace pelmora::platform::gtk {

class QuitSignals {
public:
    explicit QuitSignals(QuitRequestHandler handler);
    ~QuitSignals();

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    struct Watch {
        QuitSignals* owner { nullptr };
        int signum { 0 };
        const char* name { nullptr };
        guint source { 0 };
    };

    static gboolean on_signal(gpointer watch);

    QuitRequestHandler handler_;
    std::array<Watch, 3> watches_;
};

} // namespace pelmora::platform::gtk
