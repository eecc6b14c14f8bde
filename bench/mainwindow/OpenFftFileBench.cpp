// Opening an FFT file of many channels in the main window and choosing each channel once,
// in menu order, as a user stepping through them does. Every part of it must cost time in
// proportion to the channel count: "us_per_channel" must stay flat from 100 to 60,000.
#include "app/App.h"
#include "app/PrefsFile.h"
#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"
#include "mainwindow/ChannelFileNames.h"
#include "mainwindow/MainWindow.h"
#include "platform/UserMessage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr int64_t kWidth = 200;
constexpr uint32_t kLines = 4;

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A file of `channels` channels 10 Hz apart, each of kLines lines; made once per count.
QString FileOf(int64_t channels)
{
    static std::map<int64_t, QString> made;
    if (auto it = made.find(channels); it != made.end())
        return it->second;
    const QString path = Scratch().filePath(QStringLiteral("%1.fft").arg(channels));
    auto volume = VirtualVolume::Create(path);
    if (!volume)
        std::abort();
    IqFilesFile::Write(*volume, {{"/rec/a.wav", 1700000000, 1700000100}});
    auto times = TimestampFile::Create(*volume, 200, kWidth);
    for (uint32_t k = 0; k < kLines; ++k)
        times->WriteUInt32(1700000000 + k);
    times->Close();
    std::vector<int16_t> line(kWidth, int16_t(-128 * 90));
    for (int64_t c = 0; c < channels; ++c) {
        auto stream = ChannelFile::Create(*volume, ChannelFileName(100.0 + 0.01 * double(c), {}));
        for (uint32_t k = 0; k < kLines; ++k)
            ChannelFile::WriteLine(*stream, k, kWidth, line.data());
        stream->Close();
    }
    volume->Close();
    return made[channels] = path;
}

void BM_OpenAndChooseEveryChannel(benchmark::State& state)
{
    const int64_t channels = state.range(0);
    const QString path = FileOf(channels);
    MainWindow* window = MainWindow::Instance();
    window->hide();
    // Each open measured replaces a file of as many channels, as opening the next file does.
    window->OpenFftFile(FileReference(path));
    using Clock = std::chrono::steady_clock;
    double openSeconds = 0, chooseSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!window->OpenFftFile(FileReference(path))) {
            state.SkipWithError("the file did not open");
            return;
        }
        // What the event loop would do next: the last file's menu items go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto opened = Clock::now();
        for (int64_t n = 0; n < channels; ++n)
            window->SelectDisplayFrequency(n);
        if (window->lastChannelIndex != channels - 1) {
            state.SkipWithError("not every channel was chosen");
            return;
        }
        openSeconds += std::chrono::duration<double>(opened - start).count();
        chooseSeconds += std::chrono::duration<double>(Clock::now() - opened).count();
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["open_s"] = benchmark::Counter(openSeconds, perIteration);
    state.counters["choose_all_s"] = benchmark::Counter(chooseSeconds, perIteration);
    state.counters["us_per_channel"] =
        benchmark::Counter((openSeconds + chooseSeconds) * 1e6 / double(channels), perIteration);
}
BENCHMARK(BM_OpenAndChooseEveryChannel)
    ->ArgName("channels")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir prefs;
    int qtArgc = 1;
    App app(qtArgc, argv);
    // The user's preferences file is neither read nor written.
    app.prefsLocation = {QString(), prefs.path()};
    SetNoFileDefaults(app);
    app.versionEndpoint.clear();
    SetMessageHandler([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete MainWindow::Existing();
    return 0;
}
