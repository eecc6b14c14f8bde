// What the poll of a run shows and paints, and what one recording adds to a run's line estimate.
#include "mainwindow/RunProgress.h"
#include "processing/LineCount.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

TEST(RunProgress, BarAndLabelShowTheOneRoundedPercentage)
{
    struct Case {
        uint64_t current, total;
        const char* text;
        int bar; // of 100
    };
    for (const Case& c : {Case{250, 1000, "25% completed", 25}, Case{4, 1000, "", 0}, Case{5, 1000, "1% completed", 1},
                          Case{6, 1000, "1% completed", 1}, Case{1000, 1000, "100% completed", 100},
                          Case{1200, 1000, "120% completed", 100}, Case{0, 1000, "", 0}, Case{7, 0, "", 0},
                          Case{UINT64_MAX, UINT64_MAX, "100% completed", 100},
                          // Where a bar of lines and the rounded label part: 18.6% of a 75-pixel bar.
                          Case{186, 1000, "19% completed", 19}, Case{2, 3, "67% completed", 67}}) {
        const RunCompletion r = CompletionOf(c.current, c.total);
        EXPECT_EQ(r.text.toStdString(), c.text) << c.current << " of " << c.total;
        EXPECT_EQ(r.bar, (ProgressBarSetting{c.bar, 100})) << c.current << " of " << c.total;
    }
    EXPECT_FALSE(PercentCompleted(3, 0));
}

// The value the bar last painted, as the screen shows it.
class PaintedValue : public QObject {
public:
    explicit PaintedValue(QProgressBar& bar) : bar_(bar) { bar.installEventFilter(this); }
    int value = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            value = bar_.value();
        return false;
    }

private:
    QProgressBar& bar_;
};

TEST(RunProgress, ANarrowBarPaintsEveryStep)
{
    // The main window's bars are 75 pixels wide; a step of 1% is under a pixel.
    for (const QString& style : QStyleFactory::keys()) {
        const std::unique_ptr<QStyle> look(QStyleFactory::create(style));
        QProgressBar bar;
        bar.setStyle(look.get());
        bar.setTextVisible(false);
        bar.resize(75, 20);
        SetProgressBar(bar, CompletionOf(0, 0).bar);
        const PaintedValue painted(bar);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        for (uint64_t line = 0; line <= 1000; line += 7) {
            SetProgressBar(bar, CompletionOf(line, 1000).bar);
            QCoreApplication::processEvents();
            ASSERT_EQ(painted.value, bar.value()) << style.toStdString() << ", line " << line;
        }
        // A bar of lines, as the current recording's is, the same.
        for (uint64_t line = 0; line <= 5000; line += 13) {
            SetProgressBar(bar, line, 5000);
            QCoreApplication::processEvents();
            ASSERT_EQ(painted.value, bar.value()) << style.toStdString() << ", line " << line << " of 5000";
        }
    }
}

TEST(RunProgress, CountersAreBroughtIntoTheBarsRange)
{
    struct Case {
        uint64_t value, maximum;
        ProgressBarSetting bar;
    };
    for (const Case& c : {Case{250, 1000, {250, 1000}}, Case{1200, 1000, {1000, 1000}}, Case{0, 0, {0, 1}},
                          Case{5, 0, {0, 1}}, Case{uint64_t(INT_MAX), uint64_t(INT_MAX), {INT_MAX, INT_MAX}},
                          Case{uint64_t(1) << 40, uint64_t(1) << 41, {}}, Case{UINT64_MAX, UINT64_MAX, {}}}) {
        const ProgressBarSetting s = ScaleProgress(c.value, c.maximum);
        EXPECT_GE(s.maximum, 1);
        EXPECT_GE(s.value, 0);
        EXPECT_LE(s.value, s.maximum);
        if (c.bar.maximum != 0)
            EXPECT_EQ(s, c.bar) << c.value << " of " << c.maximum;
        else // scaled: the same share of the bar
            EXPECT_NEAR(double(s.value) / s.maximum, double(c.value) / double(c.maximum), 1e-6);
    }
}

TEST(RunProgress, LineEstimateOfOneRecording)
{
    struct Case {
        int64_t bits, pairsPerSample, speedup, divide;
        uint64_t lines;
    };
    // 1,000,000,000 bytes of samples at FFT length 1048576.
    for (const Case& c : {Case{16, 1, 1, 1, 238}, Case{24, 1, 1, 1, 158}, Case{32, 1, 1, 1, 119},
                          Case{16, 2, 1, 1, 119}, Case{16, 1, 4, 1, 952}, Case{16, 1, 1, 2, 119},
                          Case{16, 1, 1, 8, 29}, Case{8, 1, 1, 1, 0}, Case{0, 1, 1, 1, 0}}) {
        EXPECT_EQ(RecordingLineCount(1000000000, c.bits, c.pairsPerSample, 1048576, c.speedup, c.divide), c.lines)
            << c.bits << " bits, " << c.pairsPerSample << " pairs, x" << c.speedup << " /" << c.divide;
    }
    EXPECT_EQ(RecordingLineCount(1000000000, 16, 1, 0, 1, 1), 0u);
}

} // namespace
