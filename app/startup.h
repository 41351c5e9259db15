#pragma once

// The start-up and run sequence: builder with a fresh invocation key, setup
// hook, context on a thread of its own, build (window-system runtime, then the
// claim of the one instance per user, where a later launch ends with 0, then
// menu, schemes, modules, bridge), event loop. Every piece that can
// fail is injectable, so tests drive each fatal path through the headless
// backend instead of through edited constants.

#include "app/invocation_key.h"
#include "base/thread.h"
#include "config/context.h"
#include "platform/shell.h"

#include <expected>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace pelmora::app {

// Declared only, so that app/main.cpp compiles without the bridge and the modules;
// code that uses its members includes app/application.h.
class Application;

// Runs once, on the main thread, after the settings' windows exist.
using SetupHook = std::function<std::expected<void, std::string>(Application&)>;
using ShellFactory = std::function<std::unique_ptr<platform::Shell>()>;
using ContextBuilder = std::function<std::expected<config::AppContext, std::string>()>;
using ThreadRunner
    = std::function<std::expected<void, std::string>(const thread::ThreadOptions&, std::function<void()>)>;

inline constexpr std::string_view context_thread_name = "pelmora-context";
inline constexpr size_t context_thread_stack_size = 8 * 1024 * 1024;

// The one line the main thread writes when the context could not be built.
inline constexpr std::string_view context_failed_sentence
    = "The generated Pelmora context failed during its creation.";
inline constexpr std::string_view build_failed_sentence
    = "An error occurred while running the Pelmora application";

// The program's setup hook: does nothing.
std::expected<void, std::string> do_nothing_setup(Application&);

struct StartupPieces {
    ShellFactory make_shell;
    RandomSource random;
    ThreadRunner run_thread;
    ContextBuilder build_context;
    SetupHook setup_hook;
    // Where fatal reports go.
    std::ostream* diagnostics;
    // Told the name of each step as it starts; empty in production.
    std::function<void(std::string_view step)> trace;
};

// The production pieces around the given window shell.
StartupPieces production_pieces(ShellFactory make_shell);

// Runs the whole sequence and returns the process's exit status: the event
// loop's code, or 101 after a fatal failure (reported on `diagnostics`).
int run(StartupPieces pieces);

// The program's run: production pieces around the given window shell.
int run(ShellFactory make_shell);

} // namespace pelmora::app
