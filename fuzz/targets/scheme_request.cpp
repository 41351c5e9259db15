// A request of the `ipc` scheme into a call. Input: the method on the first line,
// the address on the second, then one header per line ("Name: value") up to an
// empty line, then the body (no body at all when there is no empty line).

#include <optional>
#include <string>
#include <vector>

#include "bridge/scheme_request.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace pelmora;
using fuzz::check;

constexpr std::string_view key = "fuzz-invoke-key";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = fuzz::as_text(data, size);
    platform::SchemeRequest request;
    auto method = fuzz::split_once(text, '\n');
    request.method = method.first;
    auto uri = fuzz::split_once(method.rest, '\n');
    request.uri = uri.first;
    std::string_view rest = uri.rest;
    std::optional<std::vector<uint8_t>> body;
    for (bool more = uri.found; more;) {
        auto line = fuzz::split_once(rest, '\n');
        rest = line.rest;
        more = line.found;
        if (line.first.empty() && line.found) {
            body.emplace(rest.begin(), rest.end());
            break;
        }
        auto [name, value, colon] = fuzz::split_once(line.first, ':');
        if (colon && !value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        request.headers.emplace_back(std::string(name), std::string(value));
    }

    int reads = 0;
    request.read_body = [&]() -> platform::RequestBody {
        ++reads;
        return body;
    };

    auto call = bridge::parse_scheme_request(request, key);
    check(reads <= 1, "the body is read at most once");
    if (call) {
        check(reads == 1, "a call is made only from a body that was read");
        check(call->invoke_key == key, "a call carries the expected key");
    } else if (call.error().kind == bridge::RequestRefusal::Kind::WrongKey) {
        check(reads == 0, "a request without the key never has its body read");
    } else {
        check(!call.error().message.empty(), "a refusal says why");
    }

    (void)bridge::command_from_uri(request.uri);
    return 0;
}
