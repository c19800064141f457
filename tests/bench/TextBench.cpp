// Frame cost of labels: one label drawn into a 1280 x 720 frame an iteration, its lines already
// rendered once (the presenter draws the same labels every frame). BM_DrawLabel/0 is plain text,
// /1 the same words with markup (a bold, coloured number), /2 a two-line wrapped label with
// markup shrunk by best fit. Run: build/game_bench --benchmark_filter=Label
#include <benchmark/benchmark.h>

#include "platform/log/Log.h"
#include "platform/present/TextRenderer.h"

namespace {

void BM_DrawLabel(benchmark::State& state) {
    platform::Log::SetLevel(platform::LogLevel::Error);
    platform::TextRenderer text;
    if (!text.available()) {
        state.SkipWithError("no font on this machine");
        return;
    }
    platform::FrameBuffer frame(1280, 720);
    platform::TextStyle style;
    style.pixelSize = 28;
    style.alignment = platform::TextAnchor::MiddleCenter;
    style.richText = true;
    const char* label = "Kill 5 Enemy";
    platform::Rect rect(170, 120, 640, 60);
    if (state.range(0) == 1) label = "Kill <color=yellow><b>5</b></color> Enemy";
    if (state.range(0) == 2) {
        label = "Kill <color=yellow><b>500</b></color> Enemy with <i>any</i> unit in <size=40>one</size> battle";
        rect = platform::Rect(170, 120, 300, 60);
        style.bestFit = true;
        style.minSize = 10;
    }
    for (auto _ : state) {
        text.Draw(frame, label, rect, style);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_DrawLabel)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
