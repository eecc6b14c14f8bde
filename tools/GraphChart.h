// The graph's chart: orange signal and blue noise levels against the lines' UTC times, drawn
// by Qt Charts off screen into a picture of the canvas's size.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>
#include <vector>

struct GraphSeries {
    const std::vector<std::optional<int64_t>>& times;  // Unix seconds per line; none: left off
    const std::vector<double>& signal;                  // empty, or one level per line
    const std::vector<double>& noise;
};

// The chart at exactly this size; a null picture for a size with no pixels.
QImage RenderGraph(const GraphSeries& series, QSize size);
