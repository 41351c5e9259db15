#include "bridge/resolver.h"

#include "bridge/json_text.h"

namespace pelmora::bridge {

Resolver::Resolver(Sink sink)
    : sink_(std::move(sink))
{
}

Resolver::Resolver(Resolver&& other) noexcept
    : sink_(std::exchange(other.sink_, nullptr))
{
}

Resolver::~Resolver()
{
    if (!sink_)
        return;
    try {
        std::move(*this).reject(std::string(unanswered_message));
    } catch (...) {
        // Nothing sound is left to do from a destructor; the call stays unanswered.
    }
}

void Resolver::answer(CallReply reply) &&
{
    // Taken out first: whatever the sink does, it can never run twice.
    Sink sink = std::exchange(sink_, nullptr);
    if (sink)
        sink(std::move(reply));
}

void Resolver::resolve(const json::Value& value) &&
{
    auto text = write_json_text(value);
    if (!text)
        return std::move(*this).reject(std::move(text.error()));
    std::move(*this).answer(reply::Json { std::move(*text) });
}

void Resolver::resolve_json_text(std::string text) &&
{
    std::move(*this).answer(reply::Json { std::move(text) });
}

void Resolver::resolve_bytes(Bytes bytes) &&
{
    std::move(*this).answer(reply::Raw { std::move(bytes) });
}

void Resolver::reject(std::string message) &&
{
    std::move(*this).answer(reply::Failure { std::move(message) });
}

void Resolver::discard() &&
{
    sink_ = nullptr;
}

} // namespace pelmora::bridge
