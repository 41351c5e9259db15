#include "platform/headless/scheme_call.h"

namespace pelmora::platform::headless {

namespace {

// Shared by every copy of one responder; its end without an answer is what a
// real engine would see as a request left pending.
struct ResponderLifetime {
    std::shared_ptr<SchemeCallState> state;

    ~ResponderLifetime()
    {
        if (!state->claimed.exchange(true)) {
            state->abandoned = true;
            state->promise.set_exception(
                std::make_exception_ptr(std::future_error(std::future_errc::broken_promise)));
            state->answered = true;
        }
    }
};

} // namespace

SchemeCall::SchemeCall(std::shared_ptr<SchemeCallState> state)
    : response(state->promise.get_future())
    , state_(std::move(state))
{
}

std::optional<SchemeResponse> SchemeCall::take(std::chrono::milliseconds timeout)
{
    if (!response.valid() || response.wait_for(timeout) != std::future_status::ready || abandoned())
        return std::nullopt;
    return response.get();
}

SchemeResponder make_tracked_responder(const std::shared_ptr<SchemeCallState>& state)
{
    auto lifetime = std::make_shared<ResponderLifetime>(state);
    return [lifetime](SchemeResponse answer) {
        auto& shared = *lifetime->state;
        if (shared.claimed.exchange(true)) {
            ++shared.extra_answers;
            return;
        }
        shared.promise.set_value(std::move(answer));
        shared.answered = true;
    };
}

} // namespace pelmora::platform::headless
