// The bin window around a frequency and the per-line peak over it: the one computation that
// the waterfall's CSV, the graph and the signal-strength CSV share.
#pragma once

#include "mainwindow/LoadedWaterfall.h"

#include <cstdint>
#include <deque>
#include <vector>

// Offsets first..last (inclusive) around the value `centre` of a line; empty when first > last.
struct BinWindow {
    int64_t centre = 0;
    int64_t first = 0;
    int64_t last = -1;

    bool Empty() const { return first > last; }
    int64_t Size() const { return Empty() ? 0 : last - first + 1; }
};

// widthHz: the search width; resolutionHz: Hz per value (frequency width / display width);
// frequency and channel in kHz. With n = trunc(width / resolution) the offsets run from
// trunc(-n/2) to trunc(n/2): n values for an odd n, one more for an even one (the centre value
// alone for 0 and -1), none for n of -2 or below or a resolution that is not above 0.
BinWindow MakeBinWindow(double widthHz, double resolutionHz, int64_t displayWidth, double frequencyKHz,
                        double channelKHz);

// The bins a search width spans around any centre: the whole count, trunc(width / resolution),
// and the window MakeBinWindow makes of it, as the width field's label shows them.
struct WidthBins {
    int64_t count = 0;
    BinWindow window;

    // "Hz, bins FIRST to LAST", the text beside the width field.
    QString Label() const;
};
WidthBins MakeWidthBins(double widthHz, double resolutionHz);

// The largest value / 128 over the window on one line, starting from -999. Positions are
// counted over the whole loaded waterfall, so a window near a line's end reaches into the
// neighbouring line; before the first value counts as the first, past the end as the last.
double LinePeak(const WaterfallLevels& levels, int64_t line, const BinWindow& window);

// LinePeak of lines 0, 1, 2, ... in order, one per Next(), past the shown lines too. A window
// far wider than a line would read most values again for every line; the scan instead keeps a
// sliding maximum over whole lines, so all lines together cost a few passes over the waterfall,
// whatever the width.
class LinePeakScan {
public:
    LinePeakScan(const WaterfallLevels& levels, const BinWindow& window);
    double Next();

private:
    double PeakOver(int64_t from, int64_t to) const;
    double WideWindowPeak(int64_t from, int64_t to);

    const WaterfallLevels& levels_;
    int64_t centre_, first_, last_;
    int64_t line_ = 0;
    bool wide_ = false;
    std::vector<int16_t> rowMax_;  // largest value of each whole row of the waterfall
    std::deque<int64_t> rows_;     // rows whose maxima still can be a peak, maxima decreasing
    int64_t nextRow_ = 0;
};

// LinePeak of every shown line, in order.
std::vector<double> PerLinePeaks(const WaterfallLevels& levels, const BinWindow& window);
