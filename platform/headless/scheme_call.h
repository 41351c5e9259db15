#pragma once

// A scheme request that a test hands to the headless backend, and the handle
// through which the test sees how (and whether) the handler answered it.

#include "platform/shell.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::platform::headless {

struct InjectedRequest {
    std::string method { "GET" };
    std::string uri {};
    HeaderList headers {};
    std::optional<std::vector<uint8_t>> body {};
    // When set, reading the body fails with this reason, as an unreadable one does.
    std::optional<std::string> body_failure {};
};

struct SchemeCallState {
    std::promise<SchemeResponse> promise;
    // Taken by the first answer (or by the responder's end without one), before
    // it fulfils the promise; `answered` is set once the promise holds it, so a
    // test that sees `answered` can take the answer at once.
    std::atomic<bool> claimed { false };
    std::atomic<bool> answered { false };
    std::atomic<bool> abandoned { false };
    std::atomic<int> extra_answers { 0 };
    std::atomic<int> body_reads { 0 };
};

class SchemeCall {
public:
    explicit SchemeCall(std::shared_ptr<SchemeCallState> state);

    // Holds the answer; fails with std::future_errc::broken_promise when the
    // handler dropped its responder without answering.
    std::future<SchemeResponse> response;

    bool answered() const { return state_->answered; }
    // Every copy of the responder is gone and none answered: the request would
    // stay pending for as long as its web view lives.
    bool abandoned() const { return state_->abandoned; }
    // Answers after the first one (a fault: a request is answered at most once).
    int extra_answers() const { return state_->extra_answers; }
    int body_reads() const { return state_->body_reads; }

    // Takes the answer, waiting at most `timeout` for a responder that runs on
    // another thread. Nothing when the request was abandoned or is still pending.
    std::optional<SchemeResponse> take(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    std::shared_ptr<SchemeCallState> state_;
};

// Builds the responder and the body reader that the handler receives.
SchemeResponder make_tracked_responder(const std::shared_ptr<SchemeCallState>& state);

} // namespace pelmora::platform::headless
