// The graph's chart: orange signal and blue noise levels against the lines' UTC times, drawn
// by Qt Charts off screen into a picture of the canvas's size.
#pragma once

#include "fftfile/ChannelFile.h"
#include "tools/UtcTimeAxis.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct GraphSeries {
    const std::vector<std::optional<int64_t>>& times;  // Unix seconds per line; none: left off
    const std::vector<double>& signal;                  // empty, or one level per line
    const std::vector<double>& noise;
};

// The peak of a window that lies wholly in a gap line. Such a line has no level to show:
// the chart leaves it off, as it does a line with no time.
constexpr double kGapLineLevel = ChannelFile::kGapValue / 128.0;

// The chart at exactly this size; a null picture for a size with no pixels.
QImage RenderGraph(const GraphSeries& series, QSize size);

// A text on one of the chart's axes, and where it stands in the picture.
struct GraphLabel {
    QString text;
    QRectF box;
};

struct GraphLabels {
    QFont font;                     // of every axis text
    std::vector<GraphLabel> level;  // top to bottom, as the chart lays them out
    GraphLabel levelTitle;          // turned a quarter, left of the level labels
    std::vector<GraphLabel> time;   // left to right: a date and a time of day each
    GraphLabel timeTitle;
    UtcTimeAxis timeAxis;           // the range and the ticks the labels stand at
};

// The axis texts of RenderGraph's chart at this size.
GraphLabels GraphAxisLabels(const GraphSeries& series, QSize size);
