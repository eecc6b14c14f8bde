/*
 * Writes a synthetic 16-bit stereo WAV recording and drives whole processing runs over it.
 * WriteRecording builds a fixed 158-byte header, then streams noisy carrier samples in chunks.
 * RunOnce and StopLatency share Start, which configures a ReadDataThread with a fresh output
 * container and its channels and then calls Init, and Finish, which waits for the thread to flag
 * done, joins it and rethrows any run error. Each run owns its own thread and flags, so runs share
 * no state.
 */
#include "BenchRun.h"

#include "fftfile/ChannelFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"
#include "platform/ByteOrder.h"
#include "platform/Numbers.h"
#include "processing/ReadDataThread.h"
#include "processing/RunFlags.h"

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace benchrun {
namespace {

// Header length; the samples begin right after it, at this byte offset.
constexpr int kDataStart = 158;
// Pairs per write chunk: 1,048,576 pairs are 4 MiB of samples.
constexpr uint64_t kChunkPairs = 1 << 20;

// No bounds check: the caller keeps offset + sizeof(T) within b.
template <typename T>
void Put(QByteArray& b, qsizetype offset, T v)
{
    byteorder::store<T>(reinterpret_cast<unsigned char*>(b.data()) + offset, v, true);
}

// Starts zero-filled, so any field not written below stays zero.
QByteArray Header(uint64_t pairs)
{
    QByteArray bytes(kDataStart, '\0');
    bytes.replace(0, 4, "RIFF");
    bytes.replace(8, 8, "WAVEfmt ");
    Put<uint32_t>(bytes, 16, 16);
    Put<uint16_t>(bytes, 22, 2);
    Put<uint32_t>(bytes, 24, kRate);
    Put<uint32_t>(bytes, 28, kRate * 4);
    Put<uint16_t>(bytes, 34, 16);
    bytes.replace(36, 4, "data");
    // Four bytes per pair: two 16-bit samples.
    Put<uint32_t>(bytes, 40, uint32_t(pairs * 4));
    const uint16_t start[8] = {2024, 1, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        Put<uint16_t>(bytes, 46 + 2 * i, start[i]);
    Put<uint32_t>(bytes, 78, 1000000);
    Put<uint32_t>(bytes, 90, kRate);
    return bytes;
}

} // namespace

// Returns an empty string if the open fails or any write is short; the file may then be left
// partly written.
QString WriteRecording(const QString& path, uint64_t pairs)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const QByteArray header = Header(pairs);
    if (f.write(header) != header.size())
        return {};
    // Written a chunk at a time so long recordings never sit whole in memory.
    QByteArray chunk;
    // One seed for the whole file, so the noise continues across chunk boundaries and does not
    // depend on kChunkPairs.
    uint32_t seed = 1;
    for (uint64_t first = 0; first < pairs; first += kChunkPairs) {
        // The last chunk takes the remainder; for 2,500,000 pairs that is 1,048,576, 1,048,576,
        // then 402,848.
        const uint64_t count = std::min(kChunkPairs, pairs - first);
        chunk.resize(qsizetype(count * 4));
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t n = first + i;
            // One carrier 37 Hz above a channel every 10 kHz: a cheap stand-in for a busy band.
            const double phase = 2 * std::numbers::pi * (double(n % 200) * 10000.0 / kRate + 37.0 * double(n) / kRate);
            // k = 0 writes the cosine sample, k = 1 the sine sample, so each pair is one complex
            // value.
            for (int k = 0; k < 2; ++k) {
                seed = seed * 1664525u + 1013904223u;
                // seed >> 24 lies in 0..255, so the noise is -128..127 on top of amplitude 4000,
                // well inside int16.
                const double v = 4000 * (k ? std::sin(phase) : std::cos(phase)) + double(seed >> 24) - 128;
                Put<int16_t>(chunk, qsizetype(i * 4 + 2 * k), int16_t(v));
            }
        }
        if (f.write(chunk) != chunk.size())
            return {};
    }
    return path;
}

namespace {

// A run over the recording into a fresh container at `out`, started.
void Start(ReadDataThread& thread, RunFlags& flags, const QString& recording, const QString& out, uint64_t fftSize,
           int channels, int64_t speedup)
{
    // Removed first so VirtualVolume::Create starts from an empty container.
    QFile::remove(out);
    auto volume = VirtualVolume::Create(out);
    thread.fftSize = fftSize;
    thread.DisplayFreqWidth = 200;
    thread.displayWidth = 1024;
    thread.speedupValue = speedup;
    thread.divideValue = 1;
    thread.timestampStream = TimestampFile::Create(*volume, 200, 1024);
    // Channel i sits at 505 + 10·i; for example, channel 2 is at 525. The same formatted name is
    // used for its child entry and its stream.
    for (int i = 0; i < channels; ++i) {
        auto channel = std::make_shared<FrequencyClass>();
        channel->frequency = 505 + 10 * i;
        const QString name = FormatNumber(channel->frequency, "00000.000");
        channel->storageFile = volume->Child(name);
        channel->theStream = ChannelFile::Create(*volume, name);
        thread.theFrequencies.push_back(channel);
    }
    thread.filesToOpen = {recording};
    // Init comes last, once every field above is set.
    thread.Init(flags, ProcessingSettings{}, volume);
}

void Finish(ReadDataThread& thread)
{
    // Polls every millisecond; Wait is only reached after the thread reports done.
    while (!thread.doneProcessing.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    thread.Wait();
    if (auto error = thread.TakeRunError())
        std::rethrow_exception(error);
}

} // namespace

// Lines written are read after Finish, so the count is final.
uint64_t RunOnce(const QString& recording, const QString& out, uint64_t fftSize, int channels,
                 int64_t speedup)
{
    ReadDataThread thread;
    RunFlags flags;
    Start(thread, flags, recording, out, fftSize, channels, speedup);
    Finish(thread);
    return thread.currentTotalLine.load();
}

double StopLatency(const QString& recording, const QString& out, uint64_t fftSize, int channels,
                   uint64_t linesBeforeStop)
{
    ReadDataThread thread;
    RunFlags flags;
    Start(thread, flags, recording, out, fftSize, channels, 1);
    // Also stops waiting if the run ends on its own first; the latency measured then is close to
    // zero.
    while (thread.currentTotalLine.load() < linesBeforeStop && !thread.doneProcessing.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Timed from just before StopAll to the done flag; the join in Finish falls outside the
    // measured span.
    const auto asked = std::chrono::steady_clock::now();
    flags.StopAll();
    while (!thread.doneProcessing.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto ended = std::chrono::steady_clock::now();
    Finish(thread);
    return std::chrono::duration<double>(ended - asked).count();
}

} // namespace benchrun
