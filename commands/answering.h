#pragma once

// A command written as a function from its call to its outcome: the JSON value to
// answer, or the failure message.

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "base/json_reader.h"
#include "commands/module.h"

namespace pelmora::commands {

using Outcome = std::expected<json::Value, std::string>;

inline void answer(Invocation& call, Outcome outcome)
{
    if (!outcome)
        return std::move(call.resolver).reject(std::move(outcome.error()));
    std::move(call.resolver).resolve(*outcome);
}

// `body` is called as `Outcome body(const Invocation&)`.
template<typename Body> Command answering(std::string_view name, Body body)
{
    return Command { name, [body = std::move(body)](Invocation call) { answer(call, body(call)); } };
}

} // namespace pelmora::commands
