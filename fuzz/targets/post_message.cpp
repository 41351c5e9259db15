// A string that a page passes to `window.ipc.postMessage`, into a call.

#include <string>

#include "bridge/post_message.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pelmora;
    // Also the key the input has to carry before it can become a call.
    constexpr std::string_view key = "fuzz-invoke-key";
    auto call = bridge::parse_post_message(fuzz::as_text(data, size), "https://app.pelmora.example/", key);
    if (call) {
        fuzz::check(call->invoke_key == key, "a call carries the expected key");
        // The address comes from the argument above, not from the fuzzed text.
        fuzz::check(call->page_address == "https://app.pelmora.example/", "a call names its frame");
    } else if (call.error().kind == bridge::RequestRefusal::Kind::Malformed) {
        // Only a malformed refusal must carry a message; other kinds pass without one.
        fuzz::check(!call.error().message.empty(), "a refusal says why");
    }
    return 0;
}
