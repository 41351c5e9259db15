// Cost of the scripts the host builds for pages: the injected entries (once per
// web view), the emit script (once per event and web view, e.g. every resize),
// and answers by evaluation, small and large (the size rule's JSON.parse wrap).

#include "bridge/event_scripts.h"
#include "bridge/scripts.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace pelmora::bridge;

void assemble(benchmark::State& state)
{
    const ScriptValues values { .os_name = "linux",
        .invoke_key = "Qm7.y]Ex2?wU<ZbE&a0!",
        .window_label = "main",
        .webview_label = "main" };
    for (auto _ : state)
        benchmark::DoNotOptimize(assemble_init_scripts(values));
}
BENCHMARK(assemble);

void emit_resize(benchmark::State& state)
{
    const std::vector<uint32_t> ids = { 0, 3 };
    for (auto _ : state)
        benchmark::DoNotOptimize(emit_script("pelmora://resize", R"({"width":2560,"height":1600})", ids));
}
BENCHMARK(emit_resize);

std::string json_array(size_t bytes)
{
    std::string text = "[";
    while (text.size() + 12 < bytes)
        text += "\"it's\\\\x\",";
    text += "0]";
    return text;
}

void answer_json(benchmark::State& state)
{
    const std::string text = json_array(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(run_callback_script(7, reply_source(text)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(answer_json)->Arg(100)->Arg(10240)->Arg(10241)->Arg(1 << 20);

void answer_bytes(benchmark::State& state)
{
    const std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 171);
    for (auto _ : state)
        benchmark::DoNotOptimize(run_callback_script(7, reply_source(std::span<const uint8_t>(bytes))));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(answer_bytes)->Arg(1 << 20);

} // namespace
