// The host's side of plugin:image|new and plugin:image|rgba for a 1024 x 1024
// image: the call body, 4 Mi byte values as a JSON array, parsed and read as
// the `rgba` argument; and the answer, those bytes written as a JSON array.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/arguments.h"
#include "bridge/byte_array_text.h"
#include "bridge/json_text.h"
#include "bridge/scheme_request.h"

namespace {

using namespace pelmora;

constexpr uint32_t side = 1024;

std::vector<uint8_t> image_call_body()
{
    std::string text = R"({"rgba":[)";
    for (size_t i = 0; i < size_t(side) * side * 4; ++i) {
        if (i)
            text += ',';
        text += std::to_string(i % 251);
    }
    text += R"(],"width":1024,"height":1024})";
    return std::vector<uint8_t>(text.begin(), text.end());
}

void BM_ParseImageBody(benchmark::State& state)
{
    const std::vector<uint8_t> body = image_call_body();
    for (auto _ : state)
        benchmark::DoNotOptimize(bridge::parse_request_body("application/json", body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ParseImageBody)->Unit(benchmark::kMillisecond);

void BM_ReadRgbaArgument(benchmark::State& state)
{
    const bridge::Body body = *bridge::parse_request_body("application/json", image_call_body());
    for (auto _ : state)
        benchmark::DoNotOptimize(bridge::required_arg<std::vector<uint8_t>>(body, "new", "rgba"));
}
BENCHMARK(BM_ReadRgbaArgument)->Unit(benchmark::kMillisecond);

void BM_WriteRgbaAnswer(benchmark::State& state)
{
    std::vector<uint8_t> rgba(size_t(side) * side * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i % 251);
    for (auto _ : state)
        benchmark::DoNotOptimize(bridge::write_byte_array_text(rgba));
}
BENCHMARK(BM_WriteRgbaAnswer)->Unit(benchmark::kMillisecond);

} // namespace
