// The graph's measuring core without its window: centre bins, bin windows, labels, the title,
// the per-line peaks and what init keeps.
#include "tests/mainwindow/WaterfallFixtures.h"
#include "tests/support/AppTestEnvironment.h"
#include "tools/WindowGraphState.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

constexpr double kRes = 200.0 / 1024; // Hz per value of a 200 Hz, 1024-value channel

class GraphState : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        App::Instance()->prefsGraphingBinsWidthHz = 4;
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    WindowGraphState state;
};

TEST_F(GraphState, WorkedExamples)
{
    state.init(1024, 200, 16373, 1000, SharedMemoryBlock(), 0, SharedMemoryBlock());
    EXPECT_EQ(state.title, "1000 kHz, +/-100 Hz, .195 Hz/Bin, 16373 readings");

    // Centre bins, truncated once as a whole.
    const struct {
        double values; // away from the channel's middle
        int64_t bin;
    } bins[] = {{0, 512}, {-0.3, 511}, {0.3, 512}, {-512, 0}, {-512.5, 0}, {-513.5, -1}, {-514, -2}};
    for (const auto& c : bins) {
        state.TextFieldGraphFreq_TextChange(WindowGraphState::FrequencyText(1000 + c.values * kRes / 1000));
        EXPECT_EQ(state.centerBin, c.bin) << c.values;
        EXPECT_EQ(state.signalLabel, "kHz, center bin = " + QString::number(c.bin));
    }

    // Bin windows: n = width / resolution, truncated.
    const struct {
        const char* width;
        int64_t n, first, last;
        const char* label;
    } widths[] = {{"4", 20, -10, 10, "Hz, bins -10 to 10"},         // n = 20.48
                  {"0.9765625", 5, -2, 2, "Hz, bins -2 to 2"},
                  {"0.1953125", 1, 0, 0, "Hz, bins 0 to 0"},
                  {"0", 0, 0, 0, "Hz, bins 0 to 0"},
                  {"", 0, 0, 0, "Hz, bins 0 to 0"},
                  {"-3.90625", -20, 10, -10, "Hz, bins 10 to -10"}};
    for (const auto& c : widths) {
        state.TextFieldGraphWidth_TextChange(c.width);
        EXPECT_EQ(state.numGraphBins, c.n) << c.width;
        EXPECT_EQ(state.firstGraphBin, c.first) << c.width;
        EXPECT_EQ(state.lastGraphBin, c.last) << c.width;
        EXPECT_EQ(state.widthLabel, c.label);
        EXPECT_EQ(App::Instance()->prefsGraphingBinsWidthHz, QString(c.width).toDouble()) << "stored at once";
    }

    EXPECT_EQ(WindowGraphState::FrequencyText(999.01203), "999.012030");
    EXPECT_EQ(WindowGraphState::WidthSettingText(2.123456), "2.1235");
    EXPECT_EQ(WindowGraphState::WidthSettingText(4), "4.0000");
    EXPECT_EQ(WindowGraphState::WidthSettingText(0.5), ".5000");
}

TEST_F(GraphState, EmptyFieldsMeanNoSeriesButABlankIsANumber)
{
    state.init(8, 8, 2, 1, SharedMemoryBlock(), 0, SharedMemoryBlock(LevelsBlock(std::vector<int16_t>(16, -1280))));
    state.TextFieldGraphFreq_TextChange("1.002");
    const double offset = state.freqOffset;
    state.TextFieldGraphFreq_TextChange("");
    EXPECT_EQ(state.centerBin, WindowGraphState::kNoBin);
    EXPECT_EQ(state.signalLabel, "kHz");
    EXPECT_EQ(state.graphFreq, 1.002);
    EXPECT_EQ(state.freqOffset, offset);
    state.TextFieldNoiseFreq_TextChange(" ");  // 0 kHz: 1000 values below the middle
    EXPECT_EQ(state.noiseCenterBin, 4 - 1000);
    state.DoUpdate();
    EXPECT_TRUE(state.graphdB.empty());
    EXPECT_EQ(state.noisedB, (std::vector<double>{-10, -10}));
}

TEST_F(GraphState, BeforeInitTheWidthIsOnlyStored)
{
    state.TextFieldGraphWidth_TextChange("7.5");
    EXPECT_EQ(App::Instance()->prefsGraphingBinsWidthHz, 7.5);
    EXPECT_EQ(state.widthLabel, "Hz");
    EXPECT_EQ(state.numGraphBins, 0);
    state.init(100, 100, 0, 1, SharedMemoryBlock(), 0, SharedMemoryBlock());
    EXPECT_EQ(state.widthLabel, "Hz, bins -3 to 3"); // init reads the field, not the setting
}

TEST_F(GraphState, AResolutionThatIsNotAboveZeroAndFiniteIsOne)
{
    const struct {
        double displayWidth, freqWidth;
        const char* message;
    } cases[] = {{1024, 0, "frequencyResolution is 0"}, {1024, -200, "frequencyResolution is -0.1953125"},
                 {0, 200, "frequencyResolution is inf"}, {0, 0, "frequencyResolution is nan"},
                 {0.9, 200, "frequencyResolution is inf"}};
    for (const auto& c : cases) {
        CollectedMessages messages;
        state.init(c.displayWidth, c.freqWidth, 3, 531, SharedMemoryBlock(), 0, SharedMemoryBlock());
        EXPECT_EQ(messages.texts, QStringList{c.message});
        EXPECT_EQ(state.frequencyResolution, 1);
        EXPECT_TRUE(state.title.contains(" 1.000 Hz/Bin, 3 readings")) << state.title.toStdString();
    }
    state.init(1024.9, 200, 3, 531, SharedMemoryBlock(), 0, SharedMemoryBlock());
    EXPECT_EQ(state.displayWidth, 1024);
    EXPECT_EQ(state.frequencyResolution, kRes);
}

// Four lines of eight values, 1 Hz a value around 1 kHz; line 2 is a gap line, and the file
// has times for three lines only.
class GraphPeaks : public GraphState {
protected:
    void SetUp() override
    {
        GraphState::SetUp();
        std::vector<int16_t> v;
        for (int line = 0; line < 4; ++line)
            for (int j = 0; j < 8; ++j)
                v.push_back(line == 2 ? int16_t(-32767) : int16_t(-128 * (100 + 10 * line + j)));
        levels = SharedMemoryBlock(LevelsBlock(v));
        times = SharedMemoryBlock(TimesBlock({1000, 1060, 1120}));
        state.TextFieldGraphWidth_TextChange("4");  // bins -2 to 2
        state.init(8, 8, 4, 1, times, 3, levels);
    }
    // The signal at value j of every line.
    std::vector<double> SignalAt(int64_t j)
    {
        // Half a value further out, so the truncation lands on j whatever the rounding.
        const double values = (j < 0 ? j - 0.5 : j + 0.5) - 4;
        state.TextFieldGraphFreq_TextChange(QString::number(1 + values / 1000, 'f', 6));
        EXPECT_EQ(state.centerBin, j);
        state.DoUpdate();
        return state.graphdB;
    }
    // Level of value j of line k.
    static double L(int line, int j) { return -(100 + 10 * line + j); }
    static constexpr double kGap = -255.9921875;

    SharedMemoryBlock levels, times;
};

TEST_F(GraphPeaks, LineEdgesWaterfallEndsAndGapLines)
{
    // Highest value is the first of the window on a line.
    EXPECT_EQ(SignalAt(4), (std::vector<double>{L(0, 2), L(1, 2), kGap, L(3, 2)}));
    // From value 0 the window reaches back into the line before; line 0 reads the first value.
    EXPECT_EQ(SignalAt(0), (std::vector<double>{L(0, 0), L(0, 6), L(1, 6), L(3, 0)}));
    // From value 7 it reaches into the next line; on the last line past the end reads the last value.
    EXPECT_EQ(SignalAt(7), (std::vector<double>{L(0, 5), L(1, 5), L(3, 0), L(3, 5)}));
    // Far beyond either end: the first or the last value on every line.
    EXPECT_EQ(SignalAt(-1000), std::vector<double>(4, L(0, 0)));
    EXPECT_EQ(SignalAt(1000), std::vector<double>(4, L(3, 7)));
    // An empty window reads nothing.
    state.TextFieldGraphWidth_TextChange("-4");
    EXPECT_EQ(SignalAt(4), std::vector<double>(4, -999));
    // The fourth line has no time: it is left off the chart.
    EXPECT_EQ(state.graphTimestamps, (std::vector<std::optional<int64_t>>{1000, 1060, 1120, std::nullopt}));
}

TEST_F(GraphPeaks, HugeWidthsAndFrequenciesSaturate)
{
    // Wider than the whole waterfall: every line peaks at its highest value.
    for (const char* width : {"100000000", "99999999999999999999999999"}) {
        state.TextFieldGraphWidth_TextChange(width);
        EXPECT_EQ(SignalAt(4), std::vector<double>(4, L(0, 0))) << width;
    }
    state.TextFieldGraphWidth_TextChange("4");
    state.TextFieldGraphFreq_TextChange("99999999999999999999999");
    EXPECT_EQ(state.centerBin, INT64_MAX);
    state.DoUpdate();
    EXPECT_EQ(state.graphdB, std::vector<double>(4, L(3, 7)));
}

TEST_F(GraphPeaks, ASecondChannelKeepsTheOtherFieldsBin)
{
    state.TextFieldNoiseFreq_TextChange("1.0015");  // value 5.5 of the first channel
    EXPECT_EQ(state.noiseCenterBin, 5);
    // A second channel: 16 values of 1 Hz around 2 kHz, two lines rising along the line.
    std::vector<int16_t> v;
    for (int line = 0; line < 2; ++line)
        for (int j = 0; j < 16; ++j)
            v.push_back(int16_t(-128 * (50 - j)));
    state.init(16, 16, 2, 2, times, 3, SharedMemoryBlock(LevelsBlock(v)));
    state.TextFieldGraphFreq_TextChange("2");
    state.DoUpdate();
    EXPECT_EQ(state.centerBin, 8);
    EXPECT_EQ(state.noiseCenterBin, 5);
    EXPECT_EQ(state.noiseFreq, 1.0015);
    EXPECT_EQ(state.noiseLabel, "kHz, center bin = 5");
    EXPECT_EQ(state.graphdB, (std::vector<double>{-40, -40}));
    EXPECT_EQ(state.noisedB, (std::vector<double>{-43, -43})); // values 3..7, read at bin 5
    // The first channel's block is no longer held: the graph reads what init gave it last.
    EXPECT_FALSE(state.dbBuf.SameAs(levels));
}

} // namespace
