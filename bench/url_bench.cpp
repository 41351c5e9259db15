// Parses per second of the URL parser on the addresses the client handles: hosted-app page
// addresses, relative references against the hosted address, and Origin header values.

#include "base/url.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

namespace {

using pelmora::url::parse;
using pelmora::url::Url;

constexpr std::array<std::string_view, 6> page_addresses {
    "https://app.pelmora.example/projects/42?tab=files#top",
    "https://app.pelmora.example/",
    "https://app.pelmora.example/settings/profile?section=security",
    "https://app.pelmora.example/search?q=quarterly%20report&page=2",
    "pelmora://localhost/index.html",
    "https://docs.pelmora.example/guide/getting-started#install",
};

constexpr std::array<std::string_view, 5> relative_references {
    "settings",
    "index.html",
    "/projects/42?tab=files",
    "../reports/2024/q3.pdf",
    "#top",
};

constexpr std::array<std::string_view, 4> origin_values {
    "https://app.pelmora.example",
    "http://127.0.0.1:47811",
    "https://app.pelmora.example:443",
    "http://localhost:5173",
};

const Url& hosted_base()
{
    static const Url base = *parse("https://app.pelmora.example/");
    return base;
}

void parse_all(benchmark::State& state, auto addresses, const Url* base)
{
    for (auto _ : state) {
        for (auto address : addresses)
            benchmark::DoNotOptimize(parse(address, base));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * addresses.size()));
}

void BM_UrlParsePageAddresses(benchmark::State& state)
{
    parse_all(state, page_addresses, nullptr);
}
void BM_UrlParseRelativeReferences(benchmark::State& state)
{
    parse_all(state, relative_references, &hosted_base());
}
void BM_UrlParseOriginValues(benchmark::State& state)
{
    parse_all(state, origin_values, nullptr);
}

// The mix the client sees: every call carries an Origin value that is parsed and compared with the
// hosted address; window addresses and navigations add page addresses and relative references.
void BM_UrlParseMix(benchmark::State& state)
{
    const Url& base = hosted_base();
    size_t parses = 0;
    for (auto _ : state) {
        for (auto address : page_addresses)
            benchmark::DoNotOptimize(parse(address));
        for (auto reference : relative_references)
            benchmark::DoNotOptimize(parse(reference, &base));
        for (auto origin : origin_values) {
            auto parsed = parse(origin);
            benchmark::DoNotOptimize(parsed && same_scheme_host_port(*parsed, base));
        }
        parses += page_addresses.size() + relative_references.size() + origin_values.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(parses));
}

BENCHMARK(BM_UrlParsePageAddresses);
BENCHMARK(BM_UrlParseRelativeReferences);
BENCHMARK(BM_UrlParseOriginValues);
BENCHMARK(BM_UrlParseMix);

} // namespace
