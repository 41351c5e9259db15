#include "platform/macos/quit_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace pelmora::platform::macos {
namespace {

// The same set and names as the GTK backend: the core prints the name
// ("pelmora: quit on SIGTERM: ...") and the end-to-end signals test reads it.
TEST(QuitSignals, TheSetIsTermIntAndHupByTheirNames)
{
    std::vector<std::pair<int, std::string>> seen;
    for (const QuitSignal& each : quit_signals())
        seen.emplace_back(each.number, each.name);
    EXPECT_EQ(seen,
        (std::vector<std::pair<int, std::string>> { { SIGTERM, "SIGTERM" }, { SIGINT, "SIGINT" }, { SIGHUP, "SIGHUP" } }));
}

void mark(int) { }

using Handler = void (*)(int);

Handler handler_of(int number)
{
    struct sigaction now {};
    sigaction(number, nullptr, &now);
    return now.sa_handler;
}

TEST(QuitSignals, TheDefaultActionIsOffWhileWatchedAndComesBackAfter)
{
    for (const QuitSignal& each : quit_signals())
        signal(each.number, SIG_DFL);
    signal(SIGHUP, mark); // a handler someone set before keeps its place
    {
        QuitSignalDefaults watching;
        for (const QuitSignal& each : quit_signals())
            EXPECT_EQ(handler_of(each.number), SIG_IGN) << each.name;
        // Ignored, so the process goes on.
        raise(SIGTERM);
        raise(SIGINT);
    }
    EXPECT_EQ(handler_of(SIGTERM), SIG_DFL);
    EXPECT_EQ(handler_of(SIGINT), SIG_DFL);
    EXPECT_EQ(handler_of(SIGHUP), static_cast<Handler>(mark));
    signal(SIGHUP, SIG_DFL);
}

} // namespace
} // namespace pelmora::platform::macos
