// Reading a window settings record as the window-creating commands do: the
// call body's JSON text parsed, then the record read strictly (97 accepted
// names, duplicates and unknown keys refused).

#include <benchmark/benchmark.h>

#include <string_view>

#include "base/url.h"
#include "bridge/json_text.h"
#include "config/window_config_reader.h"

namespace {

using namespace pelmora;

const url::Url frontend = url::parse("https://app.pelmora.example/").value();

// What a page typically sends.
constexpr std::string_view small_record
    = R"({"label":"settings","url":"settings.html","title":"Settings","width":640,"height":480,"center":true})";

// Most fields, in both accepted spellings.
constexpr std::string_view full_record = R"({
  "label": "editor", "create": true, "url": "https://app.pelmora.example/editor?file=42",
  "user-agent": "Pelmora", "dragDropEnabled": true, "center": false, "x": 120, "y": 80,
  "width": 1280, "height": 800, "min-width": 960, "minHeight": 600, "maxWidth": 3840, "max-height": 2160,
  "preventOverflow": {"width": 16, "height": 16}, "resizable": true, "maximizable": true,
  "minimizable": true, "closable": true, "title": "Editor — report.md", "fullscreen": false,
  "focus": true, "transparent": false, "maximized": false, "visible": true, "decorations": true,
  "alwaysOnTop": false, "always-on-bottom": false, "skipTaskbar": false, "theme": "Dark",
  "titleBarStyle": "Overlay", "trafficLightPosition": {"x": 12, "y": 18}, "hiddenTitle": true,
  "tabbingIdentifier": "editors", "shadow": true, "incognito": false,
  "zoomHotkeysEnabled": false, "backgroundColor": "#1e1e1eff", "javascriptDisabled": false
})";

constexpr std::string_view unknown_key_record = R"({"label":"settings","Width":640})";

void read_record(benchmark::State& state, std::string_view text)
{
    for (auto _ : state) {
        auto value = bridge::parse_json_text(text);
        auto record = config::read_window_config(*value, &frontend);
        benchmark::DoNotOptimize(record);
    }
}

void BM_ReadSmallRecord(benchmark::State& state)
{
    read_record(state, small_record);
}
BENCHMARK(BM_ReadSmallRecord);

void BM_ReadFullRecord(benchmark::State& state)
{
    read_record(state, full_record);
}
BENCHMARK(BM_ReadFullRecord);

// The refusal lists every accepted name in its message.
void BM_RefuseUnknownKey(benchmark::State& state)
{
    read_record(state, unknown_key_record);
}
BENCHMARK(BM_RefuseUnknownKey);

// The record alone, already parsed.
void BM_ReadFullRecordParsed(benchmark::State& state)
{
    const json::Value value = *bridge::parse_json_text(full_record);
    for (auto _ : state)
        benchmark::DoNotOptimize(config::read_window_config(value, &frontend));
}
BENCHMARK(BM_ReadFullRecordParsed);

} // namespace
