/*
 * Lists the signals that ask the process to quit and, for the lifetime of a guard object, sets
 * them to ignored, restoring the saved actions afterwards.
 */
#include "platform/macos/quit_signals.h"

namespace pelmora::platform::macos {

namespace {

constexpr QuitSignal signals[] = {
    { SIGTERM, "SIGTERM" },
    { SIGINT, "SIGINT" },
    { SIGHUP, "SIGHUP" },
};

static_assert(std::size(signals) == 3, "QuitSignalDefaults keeps one previous action a signal");

} // namespace

std::span<const QuitSignal> quit_signals()
{
    return signals;
}

QuitSignalDefaults::QuitSignalDefaults()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Slot i of `previous_` belongs to entry i of `signals`; the destructor relies on that
    // pairing.
    for (size_t i = 0; i < std::size(signals); ++i)
        sigaction(signals[i].number, &ignore, &previous_[i]);
}

QuitSignalDefaults::~QuitSignalDefaults()
{
    for (size_t i = 0; i < std::size(signals); ++i)
        sigaction(signals[i].number, &previous_[i], nullptr);
}

} // namespace pelmora::platform::macos
