// The waterfall view's paint on the largest channel it shows (16373 lines of 1024 values):
// what a slider drag costs per step (one conversion and the draw of the lines in view), what
// a scroll or any other repaint costs (the draw alone), and the conversion by itself.
// "conversions_per_paint" must read 1 for the drag and 0 for the repaints.
#include "mainwindow/WaterfallPainter.h"
#include "mainwindow/WaterfallPicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kLines = 16373;
constexpr int kWidth = 1024;
const QSize kCanvas(1351, 904);

// Noise around -130 dB with a tone at value 700 and a gap line every 1000 lines.
MemoryBlock Channel()
{
    MemoryBlock block(size_t(kLines) * kWidth * 2);
    uint32_t seed = 1;
    for (int k = 0; k < kLines; ++k)
        for (int j = 0; j < kWidth; ++j) {
            seed = seed * 1664525u + 1013904223u;
            int16_t v = int16_t(-16640 + int(seed >> 24) * 4);
            if (k % 1000 == 999)
                v = -32767;
            else if (j == 700)
                v = -5120;
            block.Put<int16_t>((uint64_t(k) * kWidth + uint64_t(j)) * 2, v);
        }
    return block;
}

struct View {
    MemoryBlock block = Channel();
    WaterfallLevels levels{block, kWidth, kLines};
    QImage pic{kWidth, kLines + 10, QImage::Format_RGB32};
    QImage canvas{kCanvas, QImage::Format_RGB32};
    WaterfallPicture picture;
    PictureLevels settings{-104, -130, false, 2};

    void Paint(bool rotated, int64_t scroll)
    {
        picture.Update(pic, levels, settings);
        QPainter painter(&canvas);
        DrawWaterfallPicture(painter, kCanvas, pic, rotated, scroll);
    }
};

View& TheView()
{
    static View view;
    return view;
}

// Each step moves the upper slider by one position, as a drag does, and repaints.
void BM_SliderDragStep(benchmark::State& state)
{
    View& view = TheView();
    const bool rotated = state.range(0) != 0;
    view.Paint(rotated, 0);
    const uint64_t before = view.picture.Conversions();
    int step = 0;
    for (auto _ : state) {
        view.settings.top = -104 + (step++ % 40);
        view.Paint(rotated, 3000);
    }
    state.counters["conversions_per_paint"] =
        double(view.picture.Conversions() - before) / double(state.iterations());
}
BENCHMARK(BM_SliderDragStep)->ArgName("rotated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A scroll step (or any repaint with the same levels): the draw alone.
void BM_ScrollRepaint(benchmark::State& state)
{
    View& view = TheView();
    const bool rotated = state.range(0) != 0;
    view.Paint(rotated, 0);
    const uint64_t before = view.picture.Conversions();
    int64_t scroll = 0;
    for (auto _ : state)
        view.Paint(rotated, scroll++ % 15000);
    state.counters["conversions_per_paint"] =
        double(view.picture.Conversions() - before) / double(state.iterations());
}
BENCHMARK(BM_ScrollRepaint)->ArgName("rotated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole channel through the library's conversion, for comparison.
void BM_ConvertWholeChannel(benchmark::State& state)
{
    View& view = TheView();
    const PixelConverter library = PixelConverter::Library();
    for (auto _ : state)
        library.convert(view.pic.bits(), int32_t(view.pic.bytesPerLine()), kLines, kWidth, view.levels.Data(), -104,
                        -130);
}
BENCHMARK(BM_ConvertWholeChannel)->Unit(benchmark::kMillisecond);

// A repaint's time marks over a month of lines, a mark every 5 minutes: which labels stand
// apart is decided along the whole file, at every scroll step.
void BM_TimeMarksRepaint(benchmark::State& state)
{
    const bool rotated = state.range(0) != 0;
    constexpr int64_t kMonthLines = 30 * 24 * 60; // a line a minute
    MemoryBlock block(size_t(kMonthLines) * 4);
    block.LittleEndian = false;
    for (int64_t k = 0; k < kMonthLines; ++k)
        block.Put<uint32_t>(uint64_t(k) * 4, uint32_t(1700000000 + 60 * k));
    const LineTimes times(block, kMonthLines);
    QImage canvas(kCanvas, QImage::Format_RGB32);
    MarkStyle style;
    style.intervalMinutes = 5;
    style.rotated = rotated;
    for (auto _ : state) {
        QPainter painter(&canvas);
        DrawTimestamps(painter, kCanvas, times, style);
        style.scroll = (style.scroll + 7) % kMonthLines;
    }
}
BENCHMARK(BM_TimeMarksRepaint)->ArgName("rotated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
