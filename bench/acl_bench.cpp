// One access decision as the transport makes it: classify the parsed Origin of the
// calling page, then admit the command. And the allowed-map lookup on its own.

#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "acl/admission.h"
#include "acl/call_origin.h"
#include "acl/resolved_policy.h"

namespace {

using namespace pelmora;

// Parsed once during static initialization, before the benchmarks run; the admission benchmarks
// share it by address.
const url::Url frontend = url::parse("https://app.pelmora.example/").value();

void admit_call(benchmark::State& state, std::string_view origin_header, std::string_view command)
{
    // Parsing the page address stays outside the timed loop, so the figure covers classification
    // and admission only.
    url::Url page = url::parse(origin_header).value();
    for (auto _ : state) {
        acl::CallOrigin origin = acl::classify_origin(page, &frontend);
        auto admission = acl::admit(command, "main", "main", origin);
        // Without this the compiler could drop the unused decision, and the work behind it.
        benchmark::DoNotOptimize(admission);
    }
}

void BM_AdmitLocalAllowed(benchmark::State& state)
{
    admit_call(state, "https://app.pelmora.example", "plugin:window|inner_size");
}
BENCHMARK(BM_AdmitLocalAllowed);

void BM_AdmitLocalRefused(benchmark::State& state)
{
    admit_call(state, "https://app.pelmora.example", "plugin:window|start_dragging");
}
BENCHMARK(BM_AdmitLocalRefused);

void BM_AdmitRemoteRefused(benchmark::State& state)
{
    // Same command as BM_AdmitLocalAllowed, so only the page's origin differs between the two.
    admit_call(state, "https://elsewhere.example", "plugin:window|inner_size");
}
BENCHMARK(BM_AdmitRemoteRefused);

void BM_AllowedMapLookup(benchmark::State& state)
{
    constexpr std::array<std::string_view, 4> commands { "plugin:window|inner_size", "plugin:app|version",
        "plugin:menu|set_text", "plugin:window|set_title" };
    size_t i = 0;
    for (auto _ : state) {
        // Cycles through the four names: i = 0, 1, 2, 3, then 4 % 4 returns to the first. The
        // result averages their lookups, with the increment and modulo included in the timing.
        const acl::CommandEntry* entry
            = acl::AccessPolicy::find(acl::compiled_policy.allowed(), commands[i++ % commands.size()]);
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_AllowedMapLookup);

} // namespace
