/*
 * Prepares answers to custom-scheme requests: one part flattens a response's headers into a list
 * without repeated names, the other wraps a finishing callback so that one answer at most is
 * handed to the posting function.
 */
#include "platform/macos/scheme_exchange.h"

namespace pelmora::platform::macos {

namespace {

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// "Vary: A" followed by "vary: B" becomes the single field "Vary: A, B".
void add_field(HeaderList& fields, const std::string& name, const std::string& value)
{
    for (auto& [existing, joined] : fields) {
        if (same_name(existing, name)) {
            joined += ", ";
            joined += value;
            return;
        }
    }
    fields.emplace_back(name, value);
}

} // namespace

HeaderList response_header_fields(const SchemeResponse& response)
{
    HeaderList fields;
    if (!response.content_type.empty())
        fields.emplace_back("Content-Type", response.content_type);
    for (const auto& [name, value] : response.headers) {
        // The response's own content type stands; a second one would be joined into it.
        if (!response.content_type.empty() && same_name(name, "Content-Type"))
            continue;
        add_field(fields, name, value);
    }
    return fields;
}

SchemeResponder answer_once(
    std::function<bool(std::function<void()>)> post, std::function<void(SchemeResponse)> finish)
{
    // Shared because a std::function can be copied; every copy must see the same flag.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    return [post = std::move(post), finish = std::move(finish), answered](SchemeResponse response) {
        // The exchange sets the flag and returns its old value in one atomic step, so of two
        // threads answering together only one reads false.
        if (answered->exchange(true))
            return;
        // The task takes its own copy of `finish`, so it doesn't depend on the responder still
        // existing when it runs.
        post([finish, response = std::move(response)]() mutable { finish(std::move(response)); });
    };
}

} // namespace pelmora::platform::macos
