#pragma once

// The one way a call is answered. A Resolver answers at most once: every
// answering member consumes it (call it on an rvalue), and a spent or moved-from
// Resolver does nothing. One that is destroyed unanswered answers a failure, so
// a command that ends early (or throws) never leaves a page's Promise pending.

#include <string>

#include "base/json_reader.h"
#include "base/move_only_function.h"
#include "bridge/call.h"

namespace pelmora::bridge {

class Resolver {
public:
    using Sink = MoveOnlyFunction<void(CallReply)>;

    explicit Resolver(Sink sink);
    Resolver(Resolver&& other) noexcept;
    Resolver& operator=(Resolver&&) = delete;
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;
    ~Resolver();

    // Success with `value` written as JSON; a value that cannot be written
    // answers a failure with the writer's message instead.
    void resolve(const json::Value& value) &&;
    // Success with JSON text that is already written.
    void resolve_json_text(std::string text) &&;
    void resolve_bytes(Bytes bytes) &&;
    void reject(std::string message) &&;
    void answer(CallReply reply) &&;
    // Drops the call without any answer (a call with a wrong invocation key).
    void discard() &&;

    bool answered() const { return !sink_; }

private:
    Sink sink_;
};

inline constexpr std::string_view unanswered_message = "runtime error: the command ended without an answer";

} // namespace pelmora::bridge
