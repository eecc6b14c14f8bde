#include "mainwindow/TimeMarks.h"
#include "mainwindow/WaterfallPainter.h"
#include "mainwindow/WaterfallPicture.h"
#include "tests/mainwindow/WaterfallFixtures.h"
#include "tests/support/GuiTestApplication.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Records each conversion and paints line k, value j as (k, j, 0).
struct CountingConverter {
    int calls = 0;
    int32_t lastLines = 0, lastWidth = 0, lastTrace = 0;
    double lastTop = 0, lastBottom = 0;

    PixelConverter Make()
    {
        PixelConverter c;
        c.convert = [this](void* px, int32_t rowBytes, int32_t lines, int32_t width, const int16_t*, double top,
                           double bottom) { Record(px, rowBytes, lines, width, 0, top, bottom); };
        c.convertMaxOnly = [this](void* px, int32_t rowBytes, int32_t lines, int32_t width, const int16_t*,
                                  int32_t trace, double top, double bottom) {
            Record(px, rowBytes, lines, width, trace, top, bottom);
        };
        return c;
    }
    void Record(void* px, int32_t rowBytes, int32_t lines, int32_t width, int32_t trace, double top, double bottom)
    {
        ++calls;
        lastLines = lines, lastWidth = width, lastTrace = trace, lastTop = top, lastBottom = bottom;
        for (int k = 0; k < lines; ++k)
            for (int j = 0; j < width; ++j)
                reinterpret_cast<QRgb*>(static_cast<uchar*>(px) + k * rowBytes)[j] = qRgb(k, j, 0);
    }
};

class WaterfallPictureTest : public ::testing::Test {
protected:
    MemoryBlock block = LevelsBlock(std::vector<int16_t>(6 * 4, -12800)); // 6 lines of 4
    WaterfallLevels levels{block, 4, 6};
    QImage pic{4, 16, QImage::Format_RGB32};
    CountingConverter counter;
    WaterfallPicture picture{counter.Make()};
};

TEST_F(WaterfallPictureTest, ConvertsOnlyWhenAnInputChanges)
{
    PictureLevels s{-104, -130, false, 2};
    EXPECT_TRUE(picture.Update(pic, levels, s));
    EXPECT_FALSE(picture.Update(pic, levels, s)); // a repaint or a scroll
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.lastTop, -104);
    EXPECT_EQ(counter.lastBottom, -130);

    s.top = -103; // a slider step
    EXPECT_TRUE(picture.Update(pic, levels, s));
    s.traceWidth = 5; // the trace width counts only with "Max Only"
    EXPECT_FALSE(picture.Update(pic, levels, s));
    s.maxOnly = true;
    EXPECT_TRUE(picture.Update(pic, levels, s));
    EXPECT_EQ(counter.lastTrace, 5);
    s.traceWidth = 6;
    EXPECT_TRUE(picture.Update(pic, levels, s));
    WaterfallPicture::PaletteChanged();
    EXPECT_TRUE(picture.Update(pic, levels, s));
    EXPECT_FALSE(picture.Update(pic, levels, s));
    EXPECT_EQ(counter.calls, 5);
    EXPECT_EQ(picture.Conversions(), 5u);
}

TEST_F(WaterfallPictureTest, ANewPictureIsFilledBeforeItIsShown)
{
    pic.fill(qRgb(1, 2, 3)); // what fresh memory might hold
    EXPECT_TRUE(picture.Update(pic, levels, {}));
    EXPECT_EQ(pic.pixel(3, 5), qRgb(5, 3, 0));
    for (int y = 6; y < 16; ++y) // rows below the last line
        EXPECT_EQ(pic.pixel(0, y), qRgb(0, 0, 0)) << y;

    QImage next(4, 16, QImage::Format_RGB32); // a channel loaded anew
    next.fill(qRgb(9, 9, 9));
    EXPECT_TRUE(picture.Update(next, levels, {}));
    EXPECT_EQ(next.pixel(0, 15), qRgb(0, 0, 0));
    EXPECT_EQ(counter.calls, 2);
}

TEST_F(WaterfallPictureTest, ConvertsNoMoreLinesThanTheLevelsAndThePictureHold)
{
    // The levels hold 6 whole lines although 100 are asked for; the picture has 4 rows.
    EXPECT_EQ(WaterfallLevels(block, 4, 100).Lines(), 6);
    QImage shortPic(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(picture.Update(shortPic, WaterfallLevels(block, 4, 100), {}));
    EXPECT_EQ(counter.lastLines, 4);
    // Levels wider than the picture are not converted at all; the picture stays black.
    QImage narrow(3, 16, QImage::Format_RGB32);
    EXPECT_FALSE(picture.Update(narrow, levels, {}));
    EXPECT_EQ(narrow.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(counter.calls, 1);
}

TEST(WaterfallPictureLibrary, ColoursTheLevelsThroughTheSignalLibrary)
{
    // Line 0: a strong value at position 2 among weak ones; line 1: a gap line.
    const MemoryBlock block = LevelsBlock({-17000, -17000, 0, -17000, -32767, -32767, -32767, -32767});
    QImage pic(4, 12, QImage::Format_RGB32);
    WaterfallPicture picture;
    ASSERT_TRUE(picture.Update(pic, WaterfallLevels(block, 4, 2), {-10, -150, false, 1}));
    EXPECT_EQ(pic.pixel(2, 0), qRgb(255, 0, 0)); // the top of the default palette
    EXPECT_EQ(pic.pixel(0, 1), qRgb(0, 0, 0));   // gap lines are dark
    EXPECT_GT(qBlue(pic.pixel(0, 0)), 0);
}

// ---- Drawing -------------------------------------------------------------------------------

// A 3-value, 8-line picture whose pixel (j, k) is (k * 20, j * 100, 7).
QImage Numbered()
{
    QImage pic(3, 8, QImage::Format_RGB32);
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 3; ++j)
            pic.setPixel(j, k, qRgb(k * 20, j * 100, 7));
    return pic;
}

QImage Canvas(QSize size, const std::function<void(QPainter&)>& draw)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    draw(painter);
    return canvas;
}

TEST(WaterfallDrawing, NormalViewShowsLineYPlusScrollOnRowY)
{
    const QImage pic = Numbered();
    const QImage c = Canvas({6, 4}, [&](QPainter& p) { DrawWaterfallPicture(p, {6, 4}, pic, false, 3); });
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(c.pixel(x, y), qRgb((y + 3) * 20, (x / 2) * 100, 7)) << x << "," << y;
    // Scrolled near the end: the rows past the picture keep the background.
    const QImage end = Canvas({3, 4}, [&](QPainter& p) { DrawWaterfallPicture(p, {3, 4}, pic, false, 6); });
    EXPECT_EQ(end.pixel(0, 1), qRgb(140, 0, 7));
    EXPECT_EQ(end.pixel(0, 2), qRgb(255, 255, 255));
}

TEST(WaterfallDrawing, RotatedViewShowsLineXPlusScrollOnColumnXHighestValueOnTop)
{
    const QImage pic = Numbered();
    const QImage c = Canvas({5, 6}, [&](QPainter& p) { DrawWaterfallPicture(p, {5, 6}, pic, true, 2); });
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(c.pixel(x, y), qRgb((x + 2) * 20, (2 - y / 2) * 100, 7)) << x << "," << y;
}

TEST(WaterfallDrawing, TurnedPictureAndCopies)
{
    const QImage pic = Numbered();
    const QImage turned = RotatedPicture(pic);
    ASSERT_EQ(turned.size(), QSize(8, 3));
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 3; ++j)
            ASSERT_EQ(turned.pixel(k, 2 - j), pic.pixel(j, k));

    const MemoryBlock times = TimesBlock({At(12, 0, 0), At(12, 1, 0)});
    const MarkStyle off{0, Qt::white, false, 5};
    const QImage normal = CopiedPicture(pic, LineTimes(times, 2), off, {531000, 200});
    EXPECT_EQ(normal.size(), pic.size());
    const QImage rotated = CopiedPicture(pic, LineTimes(times, 2), {0, Qt::white, true, 5}, {531000, 200});
    EXPECT_EQ(rotated.size(), QSize(8, 3));
}

TEST(WaterfallDrawing, MarksStandAtTheirLineAndMoveWithTheScroll)
{
    // Lines a minute apart from 12:00:30: with 5 minutes, lines 5 and 10 are marked.
    std::vector<uint32_t> t;
    for (int m = 0; m < 12; ++m)
        t.push_back(At(12, 0, 30) + uint32_t(m * 60));
    const MemoryBlock times = TimesBlock(t);
    const auto draw = [&](MarkStyle style, QSize size) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        DrawTimestamps(p, size, LineTimes(times, 12), style);
        return img;
    };
    const QImage normal = draw({5, QColor(0, 255, 0), false, 0}, {400, 40});
    EXPECT_EQ(normal.pixel(390, 5), qRgb(0, 255, 0));
    EXPECT_EQ(normal.pixel(390, 10), qRgb(0, 255, 0));
    EXPECT_EQ(normal.pixel(390, 7), qRgb(0, 0, 0));
    const QImage scrolled = draw({5, QColor(0, 255, 0), false, 3}, {400, 40});
    EXPECT_EQ(scrolled.pixel(390, 2), qRgb(0, 255, 0));
    const QImage rotated = draw({5, QColor(0, 0, 255), true, 0}, {40, 400});
    EXPECT_EQ(rotated.pixel(5, 390), qRgb(0, 0, 255));
    EXPECT_EQ(rotated.pixel(7, 390), qRgb(0, 0, 0));

    // "Off": nothing is drawn and the painter keeps its pen and font.
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    const QFont before = p.font();
    DrawTimestamps(p, img.size(), LineTimes(times, 12), {0, Qt::white, false, 0});
    EXPECT_EQ(p.font(), before);
    EXPECT_EQ(p.pen().color(), QPen().color());
}

// A day of lines twelve seconds apart from 00:00:05: 7200 lines, a 5-minute mark every 25.
std::vector<uint32_t> DayOfLines()
{
    std::vector<uint32_t> t;
    for (int k = 0; k < 7200; ++k)
        t.push_back(At(0, 0, 5) + uint32_t(k * 12));
    return t;
}

TEST(WaterfallDrawing, RotatedDayLongLabelsThatWouldOverlapAreLeftOutTheirMarksStay)
{
    const std::vector<uint32_t> t = DayOfLines();
    const MemoryBlock block = TimesBlock(t);
    const LineTimes times(block, int64_t(t.size()));
    const std::vector<int64_t> marks = TimeMarkLines(times, 5);
    ASSERT_EQ(marks.size(), 287u);

    // The whole rotated picture's marks, as a copy of it gets them.
    const auto draw = [&](QSize size, int64_t scroll) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        DrawTimestamps(p, size, times, {5, Qt::white, true, scroll});
        return img;
    };
    const QImage whole = draw({7200, 40}, 0);
    // Every mark keeps its line.
    for (const int64_t k : marks)
        ASSERT_NE(whole.pixel(int(k), 35), qRgb(0, 0, 0)) << k;

    // Each run of label ink is one label: none runs into the next, and most are left out as
    // a label is wider than two marks' spacing.
    const double labelWidth = RotatedLabelWidth();
    const std::vector<std::pair<int, int>> runs = LabelRuns(whole, [](QRgb c) { return c != qRgb(0, 0, 0); });
    for (const auto& [left, right] : runs)
        EXPECT_LE(right - left + 1, labelWidth + 2) << "labels run together from column " << left;
    EXPECT_GE(runs.size(), marks.size() / 4);
    EXPECT_LT(runs.size(), marks.size());

    // The screen shows the same labels as the whole picture, wherever it is scrolled to.
    for (const int64_t scroll : {0, 1234, 4321, 5860}) {
        const QSize canvas(1340, 40);
        const QImage shown = draw(canvas, scroll);
        const QImage part = whole.copy(int(scroll), 0, canvas.width(), 18);
        EXPECT_EQ(shown.copy(0, 0, canvas.width(), 18), part) << scroll;
    }
}

TEST(TimeMarks, ALabelThatWouldOverlapTheLastOneDrawnIsLeftOut)
{
    const struct {
        std::vector<LabelSpan> spans;
        std::vector<bool> drawn;
    } cases[] = {
        {{}, {}},
        {{{0, 50}, {30, 80}, {60, 110}, {90, 140}}, {true, false, true, false}},
        {{{0, 50}, {50, 100}}, {true, true}},            // touching is not overlapping
        {{{0, 50}, {20, 70}, {40, 90}, {55, 105}}, {true, false, false, true}},
        {{{-30, 20}, {200, 250}}, {true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelsApart(c.spans), c.drawn);
}

} // namespace
