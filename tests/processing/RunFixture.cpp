/*
 * Builds input recordings for processing tests and drives one processing run from start to
 * read-back. WriteWav and WriteLinrad lay out headers byte by byte with Put and PutSystemTime and
 * fill samples from TonePairs, all inside a QTemporaryDir made from ScratchTemplate. RunProcessing
 * creates out.fft and wires a ReadDataThread to a timestamp stream and one ChannelFile per
 * requested frequency. It then starts the run and polls doneProcessing, after which ReadBack
 * reopens the container through a second connection to fill the RunResult.
 */
#include "RunFixture.h"

#include "fftfile/ChannelFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"
#include "platform/ByteOrder.h"
#include "platform/CalendarDate.h"
#include "platform/Numbers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>

namespace {

QString ScratchTemplate()
{
    const QString root = qEnvironmentVariable("VANTOREL_TEST_TMP", QDir::tempPath());
    // Creates the parent folder first, so QTemporaryDir has somewhere to make its own directory.
    QDir().mkpath(root);
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so each fixture gets a
    // folder of its own.
    return QDir(root).filePath("processing-XXXXXX");
}

template <typename T>
void Put(QByteArray& b, int offset, T v)
{
    // Nothing checks bounds here, so offset + sizeof(T) must not exceed b.size().
    byteorder::store<T>(reinterpret_cast<unsigned char*>(b.data()) + offset, v, true);
}

void PutSystemTime(QByteArray& b, int offset, int64_t unix)
{
    const CalendarDate d = CalendarDate::FromUnix(unix);
    // Eight 16-bit fields in SYSTEMTIME order (year, month, day of week, day, hour, minute,
    // second, milliseconds), with day of week and milliseconds left 0; one time fills 16 bytes, so
    // the blocks at 46 and 62 do not overlap.
    const int fields[8] = {d.Year(), d.Month(), 0, d.Day(), d.Hour(), d.Minute(), d.Second(), 0};
    for (int i = 0; i < 8; ++i)
        Put<uint16_t>(b, offset + 2 * i, uint16_t(fields[i]));
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT returns only from this helper, so the caller goes on with a missing or
    // partial file after the failure is recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

// Declared ahead because RunProcessing, defined first, calls it.
void ReadBack(const QString& path, const RunSpec& spec, const std::vector<QString>& names, RunResult& result);

RunFixture::RunFixture() : dir_(ScratchTemplate()) {}

QByteArray RunFixture::TonePairs(uint64_t first, uint64_t count, uint32_t rate, const std::vector<Tone>& tones)
{
    QByteArray out(qsizetype(count * 4), '\0');
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t n = first + i;
        std::complex<double> x;
        for (const Tone& t : tones) {
            if (n >= t.from && n < t.to)
                x += std::polar(t.amplitude, 2 * std::numbers::pi * t.offsetHz * double(n) / rate);
        }
        // Scales by 32767, rounds half away from zero and clamps to ±32767. A lone tone of 0.5 at
        // n = 0 gives I = lround(16383.5) = 16384 and Q = 0; two in-phase tones of 1.0 sum to 2
        // and clamp to 32767.
        Put<int16_t>(out, int(i * 4), int16_t(std::clamp(std::lround(x.real() * 32767), -32767L, 32767L)));
        Put<int16_t>(out, int(i * 4 + 2), int16_t(std::clamp(std::lround(x.imag() * 32767), -32767L, 32767L)));
    }
    return out;
}

QString RunFixture::WriteWav(const QString& name, const WavSpec& spec) const
{
    // Bytes per I/Q pair: 16 bits gives 4 and 24 bits gives 6.
    const uint32_t pairBytes = spec.bits * 2 / 8;
    const uint64_t dataBytes = spec.pairs * pairBytes;
    // kWavDataStart zeroed bytes, so samples begin at 158. Every field not written below,
    // including the RIFF size at 4, stays 0.
    QByteArray header(int(kWavDataStart), '\0');
    header.replace(0, 4, "RIFF");
    header.replace(8, 8, "WAVEfmt ");
    // Format chunk of length 16: format 1, two channels, rate, byte rate = rate × pairBytes (48000
    // × 4 = 192000 at the defaults), block align and bits. The data chunk header follows at 36.
    Put<uint32_t>(header, 16, 16);
    Put<uint16_t>(header, 20, 1);
    Put<uint16_t>(header, 22, 2);
    Put<uint32_t>(header, 24, spec.rate);
    Put<uint32_t>(header, 28, spec.rate * pairBytes);
    Put<uint16_t>(header, 32, uint16_t(pairBytes));
    Put<uint16_t>(header, 34, spec.bits);
    header.replace(36, 4, "data");
    Put<uint32_t>(header, 40, uint32_t(dataBytes));
    // The layout-1 reader takes these from the bytes after the data chunk's header.
    PutSystemTime(header, 46, spec.startUnix);
    // The end time moves in whole seconds: 96000 pairs at 48000 Hz add 2, while 1000 pairs add 0.
    // The max keeps a rate of 0 from dividing by zero.
    PutSystemTime(header, 62, spec.startUnix + int64_t(spec.pairs / std::max<uint32_t>(spec.rate, 1)));
    Put<uint32_t>(header, 78, uint32_t(spec.centreHz));
    Put<uint32_t>(header, 90, spec.bandwidthHz);

    // Only 16-bit files carry tones; any other width gets dataBytes of zeros, matching the length
    // written at 40.
    QByteArray body = spec.bits == 16 ? TonePairs(spec.firstPair, spec.pairs, spec.rate, spec.tones)
                                      : QByteArray(qsizetype(dataBytes), '\0');
    const QString path = Path(name);
    WriteBytes(path, header + body);
    return path;
}

QString RunFixture::WriteLinrad(const QString& name, uint32_t rate, double centreHz, int64_t startUnix,
                                uint64_t frames, const std::vector<Tone>& tones0,
                                const std::vector<Tone>& tones1, uint64_t firstFrame) const
{
    // A 41-byte header: -1 at 0, the start time as a double at 4, the centre in MHz as a double at
    // 12 (1e6 Hz is written as 1.0), the UInt32 value 2 at 28 and 32, and the rate at 36. The
    // other bytes stay 0.
    QByteArray header(41, '\0');
    Put<int32_t>(header, 0, -1);
    Put<double>(header, 4, double(startUnix));
    Put<double>(header, 12, centreHz / 1e6);
    Put<uint32_t>(header, 28, 2);
    Put<uint32_t>(header, 32, 2);
    Put<uint32_t>(header, 36, rate);
    const QByteArray a = TonePairs(firstFrame, frames, rate, tones0);
    const QByteArray b = TonePairs(firstFrame, frames, rate, tones1);
    QByteArray body(qsizetype(frames * 8), '\0');
    // Interleaves the two streams into 8-byte frames: frame 3 puts bytes 12 to 15 of a at 24 to 27
    // and bytes 12 to 15 of b at 28 to 31.
    for (uint64_t i = 0; i < frames; ++i) {
        body.replace(qsizetype(i * 8), 4, a.mid(qsizetype(i * 4), 4));
        body.replace(qsizetype(i * 8 + 4), 4, b.mid(qsizetype(i * 4), 4));
    }
    const QString path = Path(name);
    WriteBytes(path, header + body);
    return path;
}

int64_t RunResult::Lines(size_t channel) const
{
    // The size of the channel's value vector, or -1 for a channel index past those read back.
    return channel < channelValues.size() ? int64_t(channelValues[channel].size()) : -1;
}

const int16_t* RunResult::Line(size_t channel, int64_t line, int64_t width) const
{
    return channelValues.at(channel).data() + line * width;
}

RunResult RunProcessing(const RunFixture& fixture, const RunSpec& spec, RunFlags& flags)
{
    RunResult result;
    const QString path = fixture.Path("out.fft");
    QFile::remove(path);
    std::vector<QString> names;
    {
        auto volume = VirtualVolume::Create(path);
        // If the container cannot be created, the result returns with done false and nothing read
        // back.
        EXPECT_TRUE(volume);
        if (!volume)
            return result;
        ReadDataThread thread;
        thread.fftSize = spec.fftSize;
        thread.DisplayFreqWidth = spec.freqWidthHz;
        thread.displayWidth = spec.displayWidth;
        thread.speedupValue = spec.speedup;
        thread.divideValue = spec.divide;
        thread.iqChannelNum = spec.iqChannel;
        thread.workerThreads = spec.workerThreads;
        thread.timestampStream = TimestampFile::Create(*volume, spec.freqWidthHz, spec.displayWidth);
        for (double f : spec.channelsKHz) {
            auto channel = std::make_shared<FrequencyClass>();
            channel->frequency = f;
            // The formatted frequency names the channel's child in the container and is kept in
            // names, so ReadBack opens the same children.
            names.push_back(FormatNumber(f, "00000.000"));
            channel->storageFile = volume->Child(names.back());
            channel->theStream = ChannelFile::Create(*volume, names.back());
            thread.theFrequencies.push_back(channel);
        }
        thread.filesToOpen = spec.recordings;
        thread.waitsForQueuedRecordings = spec.waitsForQueuedRecordings;
        thread.recordingOpened = spec.recordingOpened;
        if (spec.beforeStart)
            spec.beforeStart(*volume, flags);
        thread.Init(flags, spec.settings, volume);
        volume.reset(); // the run owns its container from here on

        // Polls every 200 µs for up to 120 seconds, calling whileRunning each time. On timeout the
        // run is aborted and the result returns with done false and no read-back.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!thread.doneProcessing.load(std::memory_order_acquire)) {
            if (spec.whileRunning)
                spec.whileRunning(thread, flags);
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the run did not finish";
                thread.Abort();
                return result;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        result.done = true;
        thread.doneProcessing.store(false);
        thread.Wait();
        EXPECT_FALSE(thread.IsRunning());
        result.error = thread.TakeRunError();
        result.leftOut = thread.TakeLeftOutRecordings();
        result.currentTotalLine = thread.currentTotalLine.load();
        result.currentLine = thread.currentLine.load();
        // Read back while the run's streams still hold its container open: a second
        // connection sees only what the run committed.
        ReadBack(path, spec, names, result);
    }
    return result;
}

void ReadBack(const QString& path, const RunSpec& spec, const std::vector<QString>& names, RunResult& result)
{
    // If the reopen fails, ASSERT_TRUE records it and returns, leaving times and channelValues
    // empty.
    auto reopened = VirtualVolume::Open(path);
    ASSERT_TRUE(reopened);
    if (auto ts = TimestampFile::Read(*reopened)) {
        result.headerFreqWidth = ts->freqWidth;
        result.headerDisplayWidth = ts->displayWidth;
        for (uint64_t k = 0; k < ts->Count(); ++k)
            result.times.push_back(ts->Time(k));
    }
    for (const QString& name : names) {
        // Lines are read at the run's display width. Values are int16 taken at even byte offsets,
        // so a trailing odd byte is dropped.
        const MemoryBlock block = ChannelFile::ReadLines(reopened->Child(name), spec.displayWidth);
        std::vector<int16_t> values(block.Size() / 2);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = block.Int16Value(i * 2);
        result.channelValues.push_back(std::move(values));
    }
}

std::pair<int64_t, double> Peak(const int16_t* line, int64_t width)
{
    // On ties the first index is kept, since only a strictly larger value replaces best. line[0]
    // is read even when width is below 1.
    int64_t best = 0;
    for (int64_t i = 1; i < width; ++i) {
        if (line[i] > line[best])
            best = i;
    }
    // The level is the raw value divided by 128: 2560 gives 20.0.
    return {best, line[best] / 128.0};
}
