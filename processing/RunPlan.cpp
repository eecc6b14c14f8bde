#include "processing/RunPlan.h"

#include "platform/Numbers.h"
#include "processing/ClockCorrection.h"
#include "processing/LineCount.h"
#include "processing/RunBuffer.h"
#include "recording/RecordingFileClass.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

struct Planned {
    QString path;
    RecordingLines of;
};

} // namespace

uint64_t UsableDataLength(const RecordingFileClass& recording)
{
    if (!recording.ReadStream || !recording.ReadStream->IsOpen())
        return 0;
    return std::min(recording.data_len, RunBuffer::Remaining(*recording.ReadStream));
}

RecordingLines LinesOfRecording(const RecordingFileClass& recording, const ProcessingSettings& settings,
                                uint64_t fftSize, int64_t speedup, int64_t divide)
{
    const uint64_t lines = RecordingLineCount(UsableDataLength(recording), recording.bits_per_sample,
                                              recording.numIqChannels, fftSize, speedup, divide);
    const double rate = CorrectedSampleRate(recording.samples_per_sec, settings.ppm, settings.autoCalculatedSampleRate);
    const double delta =
        double(fftSize) / rate / double(std::max<int64_t>(speedup, 1)) * double(std::max<int64_t>(divide, 1));
    return {recording.startTimestamp, lines, delta};
}

uint64_t GapLines(double lastTime, double start, double delta)
{
    if (!(lastTime > 0) || !(start > lastTime) || !(delta > 0) || !std::isfinite(delta))
        return 0;
    return ToUInt64((start - lastTime) / delta);
}

RunPlan PlanRun(const QStringList& recordings, const ProcessingSettings& settings, uint64_t fftSize, int64_t speedup,
                int64_t divide)
{
    RecordingFileClass recording;
    recording.settings.prefsDataOffset = settings.prefsDataOffset;
    recording.settings.prefsUtcOffset = settings.prefsUtcOffset;
    recording.settings.prefsBandwidthPercent = settings.prefsBandwidthPercent;
    std::vector<Planned> byStart;
    for (const QString& path : recordings) {
        recording.OpenFile(path);
        byStart.push_back({path, LinesOfRecording(recording, settings, fftSize, speedup, divide)});
        std::this_thread::yield();
    }
    recording.CloseFile();
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const auto& a, const auto& b) { return a.of.start < b.of.start; });

    RunPlan plan;
    double last = 0;
    for (const Planned& p : byStart) {
        plan.filesToOpen.append(p.path);
        if (!(p.of.delta > 0) || !std::isfinite(p.of.delta))
            continue;
        plan.lines = SaturatingAdd(plan.lines, p.of.lines);
        plan.lines = SaturatingAdd(plan.lines, GapLines(last, double(p.of.start), p.of.delta));
        last = std::max(last, double(p.of.start)) + double(p.of.lines) * p.of.delta;
    }
    return plan;
}

uint64_t EstimatedLinesBytes(uint64_t lines, uint64_t channels, int64_t displayWidth)
{
    // A line is its 4-byte time and two bytes a value in every channel. The container keeps
    // them in 64 KiB chunks, each taking four 16 KiB overflow pages and a 2 KiB cell: 1/32
    // more, and a little for the tree's inner pages.
    const double width = double(std::max<int64_t>(displayWidth, 0));
    const double payload = double(lines) * (4.0 + double(channels) * width * 2.0);
    return ToUInt64(payload * (1.0 + 1.0 / 32 + 1.0 / 512));
}

uint64_t EstimatedOutputBytes(uint64_t lines, uint64_t channels, int64_t displayWidth)
{
    // Every child ends in a partial chunk, and the schema and the list of recordings take about
    // a megabyte at most.
    const double fixed = double(channels + 1) * 64.0 * 1024.0 + 1024.0 * 1024.0;
    return ToUInt64(double(EstimatedLinesBytes(lines, channels, displayWidth)) + fixed);
}
