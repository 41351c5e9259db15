#include "commands/path_module.h"

#include <optional>
#include <string>
#include <vector>

#include "commands/answering.h"
#include "commands/path_ops.h"
#include "config/identity.h"

namespace pelmora::commands {

namespace {

// A string result or failure of a path operation, as the command's outcome.
Outcome outcome_of(std::expected<std::string, std::string> result)
{
    if (!result)
        return std::unexpected(std::move(result.error()));
    return std::move(*result);
}

// A command on the one string argument `path`.
// Text operations only: they run on the main thread.
template<typename Operation> Command on_path(std::string_view name, Operation operation)
{
    return answering(
        name, RunsOn::main_thread,
        [operation](const Invocation&, const std::string& path) -> Outcome { return operation(path); },
        arg<std::string>("path"));
}

// A command on the string array argument `paths`.
template<typename Operation> Command on_paths(std::string_view name, Operation operation)
{
    return answering(
        name, RunsOn::main_thread,
        [operation](
            const Invocation&, const std::vector<std::string>& paths) -> Outcome { return operation(paths); },
        arg<std::vector<std::string>>("paths"));
}

} // namespace

Module path_module(EnvironmentSource environment)
{
    // The number is checked while the argument is read, so a number outside 1 to
    // 23 is an argument error that names `directory`.
    auto resolve_directory
        = [environment = std::move(environment)](const Invocation&, path::BaseDirectory directory,
              const std::optional<std::string>& relative) -> Outcome {
        return outcome_of(path::resolve_directory(directory, relative, environment(), config::identifier));
    };

    return Module(std::string(path_module_name),
        {
            // Reads the user's directory settings file: on a worker.
            answering("resolve_directory", RunsOn::worker, std::move(resolve_directory),
                arg<path::BaseDirectory>("directory"), optional_arg<std::string>("path")),
            on_paths("resolve",
                [](const std::vector<std::string>& paths) -> Outcome {
                    auto current = path::current_directory();
                    if (!current)
                        return std::unexpected(std::move(current.error()));
                    return path::resolve(paths, *current);
                }),
            on_path("normalize", [](const std::string& p) -> Outcome { return path::normalize(p); }),
            on_paths(
                "join", [](const std::vector<std::string>& paths) -> Outcome { return path::join(paths); }),
            on_path("dirname", [](const std::string& p) { return outcome_of(path::dirname(p)); }),
            on_path("extname", [](const std::string& p) { return outcome_of(path::extname(p)); }),
            answering(
                "basename", RunsOn::main_thread,
                [](const Invocation&, const std::string& p, const std::optional<std::string>& ext) {
                    return outcome_of(path::basename(p, ext));
                },
                arg<std::string>("path"), optional_arg<std::string>("ext")),
            on_path("is_absolute", [](const std::string& p) -> Outcome { return path::is_absolute(p); }),
        });
}

} // namespace pelmora::commands
