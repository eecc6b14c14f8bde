/*
 * Plans a processing run before it starts and estimates what its output costs on disk. PlanRun
 * opens every listed recording through one reused reader and notes for each its refusal, sample
 * layout, bytes after the data start, corrected rate and line count. It then orders them by header
 * start and adds up their lines and the gap lines between them on a running clock.
 * FollowFirstPasses replays the line loop's first pass to set makesALine and mostPairs. The
 * estimate functions turn a line count into bytes.
 */
#include "processing/RunPlan.h"

#include "platform/Numbers.h"
#include "processing/CarryRule.h"
#include "processing/ClockCorrection.h"
#include "processing/LineCount.h"
#include "processing/RunBuffer.h"
#include "recording/ReaderHelpers.h"
#include "recording/RecordingFileClass.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// One listed recording as the plan sees it; refused ones stay in the list so the run still comes
// to them and leaves them out.
struct Planned {
    QString path;
    RecordingLines of;
    bool refused = false;
    SampleLayout layout;
    uint64_t bytes = 0; // from the data start to the file's end, as the line loop reads
    double rate = 0;    // corrected
};

bool UsableDelta(double delta)
{
    return delta > 0 && std::isfinite(delta);
}

// Follows the line loop over the recordings in run order until one's first pass makes a line:
// a short run it keeps goes on only into a recording that continues the stream.
void FollowFirstPasses(const std::vector<Planned>& byStart, uint64_t fftSize, int64_t speedup, int64_t divide,
                       RunPlan& plan)
{
    // A short run's bytes still waiting to be completed, with the layout and end time of the
    // recording it came from; kept stays 0 until a pass ends short.
    uint64_t kept = 0;
    SampleLayout keptLayout;
    double keptEnd = 0;
    for (const Planned& p : byStart) {
        // A refused recording is passed over without dropping the carry, so the carry reaches the
        // next recording the run reads.
        if (p.refused)
            continue;
        const double blockSeconds = double(fftSize) / p.rate;
        if (kept > 0 && !CarryCompletesBlock(keptLayout, keptEnd, p.layout, double(p.of.start), blockSeconds))
            kept = 0;
        const uint64_t frameBytes = uint64_t(p.layout.bytesPerPair) * p.layout.pairsPerFrame;
        // Counts the carry with this recording's bytes, as frames of this recording's layout,
        // whether or not this pass makes a line.
        plan.mostPairs = std::max(plan.mostPairs, (kept + p.bytes) / frameBytes);
        const RunBuffer::FirstPass pass = RunBuffer::PlanFirstPass(fftSize, speedup, divide, p.layout, kept, p.bytes);
        if (pass.line) {
            plan.makesALine = true;
            return;
        }
        kept = pass.keptBytes;
        keptLayout = p.layout;
        // The kept run's end is this recording's start plus its whole frames over the corrected
        // rate.
        keptEnd = double(p.of.start) + double(p.bytes / frameBytes) / p.rate;
    }
}

} // namespace

uint64_t UsableDataLength(const RecordingFileClass& recording)
{
    if (!recording.ReadStream || !recording.ReadStream->IsOpen())
        return 0;
    // A header length past the real end is capped by the bytes actually left after the data start.
    return std::min(recording.data_len, RunBuffer::Remaining(*recording.ReadStream));
}

QString RecordingAndWhy(const QString& path, const QString& why)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + u' ' + why;
}

QString RefusalOfRecording(const RecordingFileClass& recording, const ProcessingSettings& settings)
{
    // Checks run in this order, so a recording no reader took is reported as such before its
    // sample width or rate is looked at.
    if (recording.readerName.isEmpty() || !recording.ReadStream || !recording.ReadStream->IsOpen())
        return QStringLiteral("is not an I/Q recording this program reads");
    if (BytesPerPair(recording.bits_per_sample) == 0)
        return QStringLiteral("has samples of %1 bits, and only 16, 24 and 32-bit samples are read")
            .arg(recording.bits_per_sample);
    const double factor = PpmFactor(settings.ppm);
    if (!std::isfinite(factor) || !(factor > 0))
        return QStringLiteral("cannot be read with a sample-clock correction of %1 ppm").arg(settings.ppm);
    const double rate = CorrectedSampleRate(recording.samples_per_sec, settings.ppm, settings.autoCalculatedSampleRate);
    if (!std::isfinite(rate) || !(rate >= 1))
        return QStringLiteral("has a sample rate of %1").arg(rate);
    return {};
}

RecordingLines LinesOfRecording(const RecordingFileClass& recording, const ProcessingSettings& settings,
                                uint64_t fftSize, int64_t speedup, int64_t divide)
{
    const uint64_t lines = RecordingLineCount(UsableDataLength(recording), recording.bits_per_sample,
                                              recording.numIqChannels, fftSize, speedup, divide);
    const double rate = CorrectedSampleRate(recording.samples_per_sec, settings.ppm, settings.autoCalculatedSampleRate);
    // Example: fftSize 4096, rate 48000, speedup 4, divide 2 gives 4096 / 48000 / 4 * 2 ≈ 0.0427 s
    // between lines.
    const double delta =
        double(fftSize) / rate / double(std::max<int64_t>(speedup, 1)) * double(std::max<int64_t>(divide, 1));
    return {recording.startTimestamp, lines, delta};
}

uint64_t GapLines(double lastTime, double start, double delta)
{
    // No gap before the first line, for a recording that starts at or before the clock, or with an
    // unusable interval. Example: lastTime 100, start 101, delta 0.25 gives 4.
    if (!(lastTime > 0) || !(start > lastTime) || !UsableDelta(delta))
        return 0;
    return ToUInt64((start - lastTime) / delta);
}

RunPlan PlanRun(const QStringList& recordings, const ProcessingSettings& settings, uint64_t fftSize, int64_t speedup,
                int64_t divide)
{
    // The reader's data and UTC offsets and bandwidth come from the run's settings, so starts and
    // lengths match what the run will read.
    RecordingFileClass recording;
    recording.settings.prefsDataOffset = settings.prefsDataOffset;
    recording.settings.prefsUtcOffset = settings.prefsUtcOffset;
    recording.settings.prefsBandwidthPercent = settings.prefsBandwidthPercent;
    RunPlan plan;
    plan.linePairs = RunBuffer::PairsPerLine(fftSize, speedup, divide);
    std::vector<Planned> byStart;
    for (const QString& path : recordings) {
        recording.OpenFile(path);
        const QString refusal = RefusalOfRecording(recording, settings);
        if (!refusal.isEmpty())
            plan.refused << RecordingAndWhy(path, refusal);
        const SampleLayout layout{BytesPerPair(recording.bits_per_sample), recording.numIqChannels == 2 ? 2u : 1u};
        const uint64_t bytes = recording.ReadStream ? RunBuffer::Remaining(*recording.ReadStream) : 0;
        const double rate =
            CorrectedSampleRate(recording.samples_per_sec, settings.ppm, settings.autoCalculatedSampleRate);
        byStart.push_back({path, LinesOfRecording(recording, settings, fftSize, speedup, divide), !refusal.isEmpty(),
                           layout, bytes, rate});
        std::this_thread::yield();
    }
    recording.CloseFile();
    // A stable sort keeps equal starts in the order they were listed.
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const auto& a, const auto& b) { return a.of.start < b.of.start; });

    double last = 0;
    for (const Planned& p : byStart) {
        plan.filesToOpen.append(p.path);
        // A recording the run leaves out adds no line and moves no clock.
        if (p.refused || !UsableDelta(p.of.delta))
            continue;
        plan.lines = SaturatingAdd(plan.lines, p.of.lines);
        plan.lines = SaturatingAdd(plan.lines, GapLines(last, double(p.of.start), p.of.delta));
        // An overlapping recording does not move the clock back: its lines are counted from the
        // later of the clock and its start.
        last = std::max(last, double(p.of.start)) + double(p.of.lines) * p.of.delta;
    }
    FollowFirstPasses(byStart, fftSize, speedup, divide, plan);
    return plan;
}

uint64_t EstimatedLinesBytes(uint64_t lines, uint64_t channels, int64_t displayWidth)
{
    // A line is its 4-byte time and two bytes a value in every channel. The container keeps
    // them in 64 KiB chunks, each taking four 16 KiB overflow pages and a 2 KiB cell: 1/32
    // more, and a little for the tree's inner pages.
    const double width = double(std::max<int64_t>(displayWidth, 0));
    const double payload = double(lines) * (4.0 + double(channels) * width * 2.0);
    // Example: 1000 lines, 2 channels, width 1024 gives 1000 * 4100 = 4,100,000 bytes, times
    // 1.033203125 ≈ 4,236,132.
    return ToUInt64(payload * (1.0 + 1.0 / 32 + 1.0 / 512));
}

uint64_t EstimatedOutputBytes(uint64_t lines, uint64_t channels, int64_t displayWidth)
{
    // Every child ends in a partial chunk, and the schema and the list of recordings take about
    // a megabyte at most.
    const double fixed = double(channels + 1) * 64.0 * 1024.0 + 1024.0 * 1024.0;
    return ToUInt64(double(EstimatedLinesBytes(lines, channels, displayWidth)) + fixed);
}
