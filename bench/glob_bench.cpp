// Glob matching of labels: the policy's short scope patterns against window and
// web view labels, and the hard case for a star matcher, a long pattern of
// unclosed brackets and stars against a long label that almost matches, whose
// cost must grow with the pattern's length times the text's and no faster.

#include "base/glob.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using pelmora::glob::matches;

void BM_GlobLabel(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(matches("main", "main"));
        benchmark::DoNotOptimize(matches("editor-*", "editor-42"));
        benchmark::DoNotOptimize(matches("panel-[0-9]?", "panel-7b"));
    }
}
BENCHMARK(BM_GlobLabel);

// `*[a` repeated: every star retry meets brackets that never close.
void BM_GlobUnclosedBrackets(benchmark::State& state)
{
    size_t length = static_cast<size_t>(state.range(0));
    std::string pattern;
    while (pattern.size() < length)
        pattern += "*[a";
    std::string text(length, 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(matches(pattern, text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GlobUnclosedBrackets)->RangeMultiplier(2)->Range(200, 3200)->Complexity();

} // namespace
