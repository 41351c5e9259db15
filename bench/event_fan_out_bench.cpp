// The host's bookkeeping for one emission: finding the listeners it reaches in
// the listener table and writing the page's emit script for them, with 1000
// listeners in one web view among others that do not match.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/event_scripts.h"
#include "bridge/listener_table.h"

namespace {

using namespace pelmora::bridge;

constexpr std::string_view event = "document-saved";

// `count` listeners of `event` in web view "main" with target Any, and as many
// of other events and in another web view.
void fill(ListenerTable& table, uint32_t count)
{
    uint32_t id = 0;
    for (uint32_t i = 0; i < count; ++i) {
        table.record("main", event, id++, TargetDescriptor::any());
        table.record("main", "pelmora://resize", id++, TargetDescriptor::window("main"));
        table.record("panel", event, id++, TargetDescriptor::webview("panel"));
    }
}

void BM_Record(benchmark::State& state)
{
    for (auto _ : state) {
        ListenerTable table;
        fill(table, static_cast<uint32_t>(state.range(0)));
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_Record)->Arg(1000);

void BM_Matching(benchmark::State& state)
{
    ListenerTable table;
    fill(table, static_cast<uint32_t>(state.range(0)));
    const EventFilter filter = EventFilter::to(TargetDescriptor::any_label("main"));
    for (auto _ : state)
        benchmark::DoNotOptimize(table.matching(event, filter));
}
BENCHMARK(BM_Matching)->Arg(1)->Arg(1000);

// Matching plus one emit script per web view reached: the main-thread part of an emit.
void BM_MatchAndWriteScripts(benchmark::State& state)
{
    ListenerTable table;
    fill(table, static_cast<uint32_t>(state.range(0)));
    const EventFilter filter = EventFilter::everyone();
    for (auto _ : state) {
        for (const auto& [label, ids] : table.matching(event, filter))
            benchmark::DoNotOptimize(emit_script(event, R"({"path":"/notes/report.md","bytes":18211})", ids));
    }
}
BENCHMARK(BM_MatchAndWriteScripts)->Arg(1)->Arg(1000);

} // namespace
