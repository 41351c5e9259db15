#pragma once

// The system's requests to end the process, as on Linux: SIGTERM (logout from
// a terminal session, a service manager, `kill`), SIGINT (Ctrl+C), SIGHUP (the
// terminal goes). The backend watches each with a dispatch signal source on
// the main queue and hands its name to the core's quit request handler; for
// the source to see a signal, its default action (ending the process) must be
// off while the watch lives, which QuitSignalDefaults does.

#include <csignal>
#include <span>

namespace pelmora::platform::macos {

struct QuitSignal {
    int number;
    const char* name; // as the core reports it: "pelmora: quit on SIGTERM: ..."
};

std::span<const QuitSignal> quit_signals();

// While it lives the quit signals are ignored by the process itself (a signal
// source still sees them); then each gets back the action it had.
class QuitSignalDefaults {
public:
    QuitSignalDefaults();
    ~QuitSignalDefaults();
    QuitSignalDefaults(const QuitSignalDefaults&) = delete;
    QuitSignalDefaults& operator=(const QuitSignalDefaults&) = delete;

private:
    struct sigaction previous_[3] {};
};

} // namespace pelmora::platform::macos
