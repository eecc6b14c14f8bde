// Small FFT files for the graph's tests and its probe's: channels whose levels a function
// gives, and line times, written through the program's own writers.
#pragma once

#include "fftfile/ChannelFile.h"
#include "fftfile/IqFilesFile.h"
#include "fftfile/TimestampFile.h"
#include "fftfile/VirtualVolume.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct GraphChannel {
    QString name;  // the channel file's name, e.g. "00531.000"
    int64_t lines = 0;
    std::function<int16_t(int64_t line, int64_t value)> level;
};

inline bool WriteGraphFft(const QString& path, double freqWidthHz, int64_t displayWidth,
                          const std::vector<uint32_t>& times, const std::vector<GraphChannel>& channels)
{
    auto volume = VirtualVolume::Create(path);
    if (!volume)
        return false;
    IqFilesFile::Write(*volume, {{"/rec/a.wav", 0, 1}});
    auto ts = TimestampFile::Create(*volume, freqWidthHz, displayWidth);
    for (uint32_t t : times)
        ts->WriteUInt32(t);
    ts->Close();
    for (const GraphChannel& c : channels) {
        auto s = ChannelFile::Create(*volume, c.name);
        std::vector<int16_t> line(static_cast<size_t>(displayWidth));
        for (int64_t k = 0; k < c.lines; ++k) {
            for (int64_t j = 0; j < displayWidth; ++j)
                line[size_t(j)] = c.level(k, j);
            ChannelFile::WriteLine(*s, uint64_t(k), displayWidth, line.data());
        }
        s->Close();
    }
    volume->Flush();
    return true;
}
