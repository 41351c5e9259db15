#pragma once

// A command written as a function from its call and its arguments to its
// outcome: the JSON value to answer, or the failure message. Its row names the
// command, where it runs and its arguments; the arguments arrive already read:
//
//     answering("monitor_from_point", RunsOn::main_thread, monitor_from_point,
//         arg<double>("x"), arg<double>("y"))
//
// with `Outcome monitor_from_point(const Invocation&, double x, double y)`.
// Arguments are read in the order of the row; the first that fails answers the
// argument reader's "invalid args ..." message and the body does not run.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/json_reader.h"
#include "bridge/module.h"

namespace pelmora::commands {

using bridge::Command;
using bridge::Invocation;
using bridge::Module;
using bridge::RunsOn;

using Outcome = std::expected<json::Value, std::string>;

// For a body that writes its answer itself (the text, and what travels with it).
using ReplyOutcome = std::expected<bridge::CallReply, std::string>;

inline void answer(Invocation& call, Outcome outcome)
{
    if (!outcome)
        return std::move(call.resolver).reject(std::move(outcome.error()));
    std::move(call.resolver).resolve(*outcome);
}

inline void answer(Invocation& call, ReplyOutcome outcome)
{
    if (!outcome)
        return std::move(call.resolver).reject(std::move(outcome.error()));
    std::move(call.resolver).answer(std::move(*outcome));
}

// A required named argument: missing fails.
template<typename T> struct Arg {
    using Value = T;
    std::string_view key;
    std::expected<Value, std::string> read(const Invocation& call) const { return call.arg<T>(key); }
};

// An optional named argument: absent or null arrives as an empty optional.
template<typename T> struct OptionalArg {
    using Value = std::optional<T>;
    std::string_view key;
    std::expected<Value, std::string> read(const Invocation& call) const { return call.optional_arg<T>(key); }
};

template<typename T> constexpr Arg<T> arg(std::string_view key)
{
    return { key };
}
template<typename T> constexpr OptionalArg<T> optional_arg(std::string_view key)
{
    return { key };
}

template<typename T> constexpr bool is_optional = false;
template<typename T> constexpr bool is_optional<std::optional<T>> = true;

// The reader for a parameter of type T: a std::optional may be absent or null.
template<typename T> constexpr auto arg_for(std::string_view key)
{
    if constexpr (is_optional<T>)
        return optional_arg<typename T::value_type>(key);
    else
        return arg<T>(key);
}

// Reads `params` in order into `values`; the first failure's message, if any.
template<typename... Params>
std::optional<std::string> read_args(const Invocation& call, const std::tuple<Params...>& params,
    std::tuple<std::optional<typename Params::Value>...>& values)
{
    std::optional<std::string> failure;
    auto read_one = [&]<size_t I>(std::integral_constant<size_t, I>) {
        if (failure)
            return;
        auto value = std::get<I>(params).read(call);
        if (!value)
            failure = std::move(value.error());
        else
            std::get<I>(values) = std::move(*value);
    };
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (read_one(std::integral_constant<size_t, I> {}), ...);
    }
    (std::index_sequence_for<Params...> {});
    return failure;
}

// `body` is called as `Outcome body(const Invocation&, Params::Value...)`, or
// returns a ReplyOutcome.
template<typename Body, typename... Params>
Command answering(std::string_view name, RunsOn runs_on, Body body, Params... params)
{
    return Command { name, runs_on,
        [body = std::move(body), params = std::tuple<Params...>(params...)](Invocation call) {
            std::tuple<std::optional<typename Params::Value>...> values;
            if (auto failure = read_args(call, params, values))
                return std::move(call.resolver).reject(std::move(*failure));
            auto run = [&](auto&... value) { return body(std::as_const(call), std::move(*value)...); };
            if constexpr (std::is_same_v<decltype(std::apply(run, values)), ReplyOutcome>)
                answer(call, std::apply(run, values));
            else
                answer(call, Outcome(std::apply(run, values)));
        } };
}

} // namespace pelmora::commands
