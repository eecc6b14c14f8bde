// The graph's chart: what its axes read and which lines it plots, at the sizes a user sees.
#include "tools/GraphChart.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

constexpr int64_t kStart = 1700000000;  // 2023-11-14 22:13:20 UTC
const QSize kFirstSize(962, 527);       // the canvas at the window's first size

std::vector<std::optional<int64_t>> Times(size_t lines, int64_t every)
{
    std::vector<std::optional<int64_t>> times;
    for (size_t k = 0; k < lines; ++k)
        times.push_back(kStart + int64_t(k) * every);
    return times;
}

// Levels from low to high in equal steps.
std::vector<double> Ramp(size_t lines, double low, double high)
{
    std::vector<double> levels;
    for (size_t k = 0; k < lines; ++k)
        levels.push_back(low + (high - low) * double(k) / double(lines - 1));
    return levels;
}

std::vector<double> LevelValues(const GraphLabels& labels)
{
    std::vector<double> values;
    for (const GraphLabel& l : labels.level) {
        bool ok = false;
        values.push_back(l.text.toDouble(&ok));
        EXPECT_TRUE(ok) << "not a whole number: " << l.text.toStdString();
    }
    return values;
}

TEST(GraphChart, LevelLabelsAreDistinctWhateverTheSpan)
{
    const auto times = Times(50, 60);
    const std::vector<double> none;
    const struct {
        double low, high;
    } spans[] = {{-54.25, -54.2}, {-54.2109375, -54.203125}, {-54.3, -54}, {-60, -55}, {-130, -20}, {-0.02, 0.03}};
    for (const auto& span : spans) {
        const std::vector<double> signal = Ramp(50, span.low, span.high);
        const std::vector<double> values = LevelValues(GraphAxisLabels({times, signal, none}, kFirstSize));
        ASSERT_GE(values.size(), 2u) << span.low << " to " << span.high;
        // Top to bottom, every tick a level of its own, inside the levels' range.
        for (size_t k = 1; k < values.size(); ++k)
            EXPECT_LT(values[k], values[k - 1]) << span.low << " to " << span.high;
        EXPECT_GE(values.back(), span.low - 1e-9);
        EXPECT_LE(values.front(), span.high + 1e-9);
    }
}

TEST(GraphChart, GapLinesAndLinesWithoutTimeAreLeftOff)
{
    auto times = Times(40, 60);
    std::vector<double> signal = Ramp(40, -54.5, -54);
    std::vector<double> noise(40, -120);
    for (size_t k : {0, 17, 39}) {
        signal[k] = kGapLineLevel;
        noise[k] = kGapLineLevel;
    }
    signal[5] = -300;  // a level with no time
    times[5].reset();
    const std::vector<double> none;
    // The signal alone: the axis spans its real levels, not the gap lines' -256.
    const std::vector<double> values = LevelValues(GraphAxisLabels({times, signal, none}, kFirstSize));
    ASSERT_GE(values.size(), 2u);
    EXPECT_GE(values.back(), -54.5);
    // Noise beside it: the axis reaches down to the noise and no further.
    const std::vector<double> both = LevelValues(GraphAxisLabels({times, signal, noise}, kFirstSize));
    ASSERT_GE(both.size(), 2u);
    EXPECT_GE(both.back(), -120);

    // Nothing but gap lines: no point in the plot area, and the chart is still drawn.
    const std::vector<double> gaps(40, kGapLineLevel);
    const QImage chart = RenderGraph({times, gaps, none}, kFirstSize);
    ASSERT_EQ(chart.size(), kFirstSize);
    for (int y = 30; y < chart.height() - 50; ++y)
        for (int x = 60; x < chart.width() - 60; ++x)
            ASSERT_NE(chart.pixel(x, y) & 0xFFFFFF, 0xFF9933u) << x << "," << y;
}

TEST(GraphChart, TimeLabelsAreWholeAndApartAtEverySize)
{
    const struct {
        size_t lines;
        int64_t every;
    } ranges[] = {{3, 60}, {2400, 3}, {73, 3600}, {1, 1}};  // 2 minutes, 2 hours, 3 days, one line
    // The first size, enlarged, as large as a 1366 x 768 screen lets it be, and small ones.
    const QSize sizes[] = {kFirstSize, {1162, 727}, {1306, 616}, {500, 300}, {240, 160}, {100, 70}};
    const QRegularExpression dateAndTime(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}\n\\d\\d:\\d\\d:\\d\\d$"));
    for (const auto& range : ranges) {
        const auto times = Times(range.lines, range.every);
        const std::vector<double> signal(range.lines, -54), none;
        size_t atFirstSize = 0;
        for (const QSize size : sizes) {
            SCOPED_TRACE(testing::Message() << range.lines << " lines at " << size.width() << " x " << size.height());
            const GraphLabels labels = GraphAxisLabels({times, signal, none}, size);
            const QFontMetricsF metrics(labels.font);
            const QRectF picture(0, 0, size.width(), size.height());
            QStringList ticks;
            for (const UtcTick& tick : labels.timeAxis.ticks)
                ticks << tick.label;
            for (size_t k = 0; k < labels.time.size(); ++k) {
                const GraphLabel& label = labels.time[k];
                // A date and a time of day, whole, in a box that holds both lines in the font.
                EXPECT_TRUE(dateAndTime.match(label.text).hasMatch()) << label.text.toStdString();
                EXPECT_TRUE(ticks.contains(label.text));
                for (const QString& line : label.text.split(u'\n'))
                    EXPECT_LE(metrics.horizontalAdvance(line), label.box.width() + 1e-6);
                EXPECT_GE(label.box.height(), 2 * metrics.height());
                EXPECT_TRUE(picture.contains(label.box));
                // Apart from its neighbour, the title and the level labels.
                if (k > 0) {
                    EXPECT_GT(label.box.left(), labels.time[k - 1].box.right());
                }
                EXPECT_FALSE(label.box.intersects(labels.timeTitle.box));
                for (const GraphLabel& level : labels.level)
                    EXPECT_FALSE(label.box.intersects(level.box)) << level.text.toStdString();
            }
            if (size == kFirstSize)
                atFirstSize = labels.time.size();
            else if (size.width() > kFirstSize.width()) {
                EXPECT_GE(labels.time.size(), atFirstSize);
            }

            // The picture shows each label's time of day across the label.
            const QImage chart = RenderGraph({times, signal, none}, size);
            for (const GraphLabel& label : labels.time) {
                const QRect line = label.box.adjusted(0, label.box.height() / 2, 0, 0).toAlignedRect() & chart.rect();
                int left = line.right(), right = line.left();
                for (int y = line.top(); y <= line.bottom(); ++y)
                    for (int x = line.left(); x <= line.right(); ++x)
                        if (qGray(chart.pixel(x, y)) < 128) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                        }
                EXPECT_GE(right - left, 0.8 * metrics.horizontalAdvance(label.text.section(u'\n', 1)))
                    << label.text.toStdString();
            }
        }
        // Time enough on the axis for several labels: the first size shows several.
        if (range.lines > 2) {
            EXPECT_GE(atFirstSize, 5u) << range.lines;
        }
    }
}

// Near the signal's orange: the level axis's title is drawn in it.
bool Orange(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 90 && qGreen(pixel) < 200 && qBlue(pixel) < 120;
}

TEST(GraphChart, LevelTitleStaysWholeInThePictureWhateverTheLabelsNeed)
{
    const auto times = Times(50, 60);
    const std::vector<double> none;
    const struct {
        double low, high;
        int decimals;  // of the labels the span gives
    } spans[] = {{-130, -20, 0}, {-54.3, -54, 2}, {-123.45, -123.43, 3}, {-0.004, 0.008, 3}};
    const QSize sizes[] = {kFirstSize, {500, 300}, {240, 160}};
    for (const auto& span : spans) {
        const std::vector<double> signal = Ramp(50, span.low, span.high);
        for (const QSize size : sizes) {
            SCOPED_TRACE(testing::Message() << span.low << " to " << span.high << " at " << size.width() << " x "
                                            << size.height());
            const GraphLabels labels = GraphAxisLabels({times, signal, none}, size);
            ASSERT_FALSE(labels.level.empty());
            EXPECT_EQ(labels.level.front().text.section(u'.', 1).size(), span.decimals);
            // The turned title stands whole inside the picture, clear of the level labels.
            const QRectF title = labels.levelTitle.box;
            EXPECT_EQ(labels.levelTitle.text, "dB");
            EXPECT_TRUE(QRectF(0, 0, size.width(), size.height()).contains(title))
                << title.left() << "," << title.top() << " " << title.width() << " x " << title.height();
            for (const GraphLabel& level : labels.level)
                EXPECT_FALSE(title.intersects(level.box)) << level.text.toStdString();

            // The picture shows the title's ink inside its box, and none at the left edge.
            const QImage chart = RenderGraph({times, signal, none}, size);
            int inTitle = 0;
            for (int y = 0; y < chart.height(); ++y) {
                EXPECT_FALSE(Orange(chart.pixel(0, y))) << "ink at the left edge, row " << y;
                for (int x = 0; x < int(title.right()) + 1; ++x)
                    inTitle += Orange(chart.pixel(x, y)) && title.adjusted(-1, -1, 1, 1).contains(QPointF(x, y));
            }
            EXPECT_GT(inTitle, 10);
        }
    }
}

} // namespace
