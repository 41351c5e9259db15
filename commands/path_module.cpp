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
template<typename Operation> Command on_path(std::string_view name, Operation operation)
{
    return answering(name, [operation](const Invocation& call) -> Outcome {
        auto path = call.arg<std::string>("path");
        if (!path)
            return std::unexpected(std::move(path.error()));
        return operation(*path);
    });
}

// A command on the string array argument `paths`.
template<typename Operation> Command on_paths(std::string_view name, Operation operation)
{
    return answering(name, [operation](const Invocation& call) -> Outcome {
        auto paths = call.arg<std::vector<std::string>>("paths");
        if (!paths)
            return std::unexpected(std::move(paths.error()));
        return operation(*paths);
    });
}

} // namespace

Module path_module(EnvironmentSource environment)
{
    // The number is checked while the argument is read, so a number outside 1 to
    // 23 is an argument error that names `directory`.
    auto resolve_directory = [environment = std::move(environment)](const Invocation& call) -> Outcome {
        auto directory = call.arg<path::BaseDirectory>("directory");
        if (!directory)
            return std::unexpected(std::move(directory.error()));
        auto relative = call.optional_arg<std::string>("path");
        if (!relative)
            return std::unexpected(std::move(relative.error()));
        return outcome_of(path::resolve_directory(*directory, *relative, environment(), config::identifier));
    };

    return Module(std::string(path_module_name),
        {
            answering("resolve_directory", std::move(resolve_directory)),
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
            answering("basename",
                [](const Invocation& call) -> Outcome {
                    auto p = call.arg<std::string>("path");
                    if (!p)
                        return std::unexpected(std::move(p.error()));
                    auto ext = call.optional_arg<std::string>("ext");
                    if (!ext)
                        return std::unexpected(std::move(ext.error()));
                    return outcome_of(path::basename(*p, *ext));
                }),
            on_path("is_absolute", [](const std::string& p) -> Outcome { return path::is_absolute(p); }),
        });
}

} // namespace pelmora::commands
