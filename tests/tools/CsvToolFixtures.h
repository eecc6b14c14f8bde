// Small FFT files for the Generate CSV File tests: 200 values a line over 1000 Hz, channels
// whose every value on line j is the channel's level minus j dB, and one time per line.
#pragma once

#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"

#include <QDir>
#include <QString>
#include <cstdint>
#include <vector>

constexpr int64_t kFixtureWidth = 200;
constexpr uint32_t kFixtureStart = 1700000000;

struct FixtureChannel {
    QString name;   // "00530.000", "01000.000_B", ...
    double levelDb; // line 0's level
    uint64_t lines = 3;
};

inline QString WriteFftFile(const QString& path, const std::vector<FixtureChannel>& channels, uint32_t times = 3)
{
    auto volume = VirtualVolume::Create(path);
    if (!volume)
        return {};
    IqFilesFile::Write(*volume, {{"/rec/a.wav", double(kFixtureStart), double(kFixtureStart + times)}});
    auto ts = TimestampFile::Create(*volume, 1000, kFixtureWidth);
    for (uint32_t t = 0; t < times; ++t)
        ts->WriteUInt32(kFixtureStart + t);
    ts->Close();
    for (const FixtureChannel& c : channels) {
        auto s = ChannelFile::Create(*volume, c.name);
        std::vector<int16_t> line(kFixtureWidth);
        for (uint64_t l = 0; l < c.lines; ++l) {
            std::fill(line.begin(), line.end(), int16_t((c.levelDb - double(l % 100)) * 128));
            ChannelFile::WriteLine(*s, l, kFixtureWidth, line.data());
        }
        s->Close();
    }
    volume->Flush();
    return path;
}
