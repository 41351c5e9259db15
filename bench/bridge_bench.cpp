// Host-side cost of one call: parsing a scheme request or a post message, the
// whole common handling up to the answer, and writing a scheme response. (The
// answers by evaluation, with the size rule, are in page_scripts_bench.)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/url.h"
#include "bridge/call_handler.h"
#include "bridge/post_message.h"
#include "bridge/responders.h"
#include "bridge/scheme_request.h"
#include "bridge/scheme_response.h"

namespace {

using namespace pelmora;

constexpr std::string_view key = "0123456789abcdefghij";

platform::SchemeRequest typical_request(std::string body)
{
    platform::SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/plugin%3Aapp%7Cname";
    request.headers = {
        { "Accept", "*/*" },
        { "Content-Type", "application/json" },
        { "Origin", "https://app.pelmora.example" },
        { "Referer", "https://app.pelmora.example/" },
        { "User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)" },
        { "Pelmora-Callback", "3735928559" },
        { "Pelmora-Error", "4023233417" },
        { "Pelmora-Invoke-Key", std::string(key) },
    };
    request.read_body = [body = std::move(body)] { return std::vector<uint8_t>(body.begin(), body.end()); };
    return request;
}

void parse_scheme_request(benchmark::State& state)
{
    auto request = typical_request(R"({"label":"main"})");
    for (auto _ : state)
        benchmark::DoNotOptimize(bridge::parse_scheme_request(request, key));
}
BENCHMARK(parse_scheme_request);

void parse_wrong_key_request(benchmark::State& state)
{
    auto request = typical_request(R"({"label":"main"})");
    for (auto _ : state)
        benchmark::DoNotOptimize(bridge::parse_scheme_request(request, "01234567890123456789"));
}
BENCHMARK(parse_wrong_key_request);

void parse_post_message(benchmark::State& state)
{
    std::string text = R"({"cmd":"plugin:app|name","callback":3735928559,"error":4023233417,)"
                       R"("payload":{"label":"main"},"options":{},"invokeKey":"0123456789abcdefghij"})";
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bridge::parse_post_message(text, "https://app.pelmora.example/", "0123456789abcdefghij"));
}
BENCHMARK(parse_post_message);

// A JSON array answer of about `bytes` bytes.
std::string array_of_size(size_t bytes)
{
    std::string text = "[0";
    while (text.size() + 4 < bytes)
        text += ",123";
    return text + "]";
}

void scheme_response(benchmark::State& state)
{
    std::string text = array_of_size(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bridge::reply_response(bridge::reply::Json { text }));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(scheme_response)->Arg(64)->Arg(1 << 20);

// A router that answers at once, as a command with a constant answer would.
class AnsweringRouter : public bridge::CommandRouter {
public:
    void route(bridge::AdmittedCall call) override
    {
        std::move(call.resolver).resolve_json_text("\"Pelmora\"");
    }
};

// Parse, key check, origin classification, access decision, answer and
// response encoding: everything the host does for one call on the scheme,
// without the thread hops.
void handle_scheme_call(benchmark::State& state)
{
    const url::Url frontend = url::parse("https://app.pelmora.example/").value();
    bridge::CallHandler handler(std::string(key), &frontend);
    AnsweringRouter router;
    handler.set_router(&router);
    auto request = typical_request("{}");
    size_t answered = 0;
    for (auto _ : state) {
        auto call = bridge::parse_scheme_request(request, key);
        handler.handle(std::move(*call), bridge::Caller { "main", "main" },
            bridge::scheme_resolver([&answered](platform::SchemeResponse response) {
                answered += response.body.size();
                benchmark::DoNotOptimize(response);
            }));
    }
    if (answered == 0)
        state.SkipWithError("the call was not answered");
}
BENCHMARK(handle_scheme_call);

} // namespace
