/*
 * Checks the three ways the waterfall view saves its data: a single-frequency CSV with one dated
 * level per line, a PNG of the picture, and an animated GIF that AnimatedGif builds through
 * MakeImages, Convert8bit and Write, in that order. Each test runs in the C locale inside its own
 * temporary folder. The written bytes are read back raw, through QImage, or through giflib's
 * decoder. One test runs all three writers under a small file-size limit and expects each to fail
 * with a reason while leaving the existing file and the folder as they were.
 */
#include "mainwindow/AnimatedGif.h"
#include "mainwindow/SingleFrequencyCsv.h"
#include "mainwindow/WaterfallPainter.h"
#include "tests/mainwindow/WaterfallFixtures.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A file that cannot be opened reads as an empty array, so a missing file fails the comparison
// instead of stopping the test.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WaterfallFiles : public ::testing::Test {
protected:
    // The CSV tests expect '.' as the decimal point, so the default locale is C during each test
    // and the system one afterwards; TearDown also undoes the German locale that one test sets.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Each test gets a fresh folder, so listing its files shows only what that test wrote.
    QTemporaryDir dir;
};

// ---- Single-frequency CSV ------------------------------------------------------------------

TEST_F(WaterfallFiles, CsvHasOneRowPerLineWithItsDateAndPeak)
{
    // Four lines of four values; line 2 is a gap line; only three lines have a time.
    const MemoryBlock levels = LevelsBlock({-12800, -6400, -3200, -1280, //
                                            -12800, -12864, -12800, -12800, //
                                            -32767, -32767, -32767, -32767, //
                                            -1280, -2560, -640, -25600});
    // Levels are in 1/128 dB steps: -3200 is -25 dB and -640 is -5 dB, and the gap value -32767
    // prints as -255.9921875. Only three times are given, so the fourth line's row has an empty
    // date field before the separator.
    const MemoryBlock times = TimesBlock({At(0, 0, 59), At(0, 1, 0), At(13, 14, 15)});
    const QString path = Path("one.csv");
    QFile::remove(path);
    // The separator is passed in, here ";", and each date is written as yyyy-MM-dd hh:mm:ss.
    ASSERT_TRUE(WriteSingleFrequencyCsv(path, WaterfallLevels(levels, 4, 4), LineTimes(times, 3), {1, 0, 1}, ";"));
    EXPECT_EQ(ReadAll(path), QByteArray("2024-01-02 00:00:59;-25\n"
                                        "2024-01-02 00:01:00;-100\n"
                                        "2024-01-02 13:14:15;-255.9921875\n"
                                        ";-5\n"));
}

TEST_F(WaterfallFiles, CsvReplacesAnExistingFileAndReportsOneItCannotWrite)
{
    const MemoryBlock levels = LevelsBlock({-1280, -1280});
    const MemoryBlock times = TimesBlock({At(1, 2, 3)});
    const QString path = Path("again.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
    }
    // The 100-byte file is replaced whole: only the single 24-byte row remains, with no old bytes
    // after it.
    ASSERT_TRUE(WriteSingleFrequencyCsv(path, WaterfallLevels(levels, 2, 1), LineTimes(times, 1), {0, 0, 0}, ","));
    EXPECT_EQ(ReadAll(path), QByteArray("2024-01-02 01:02:03,-10\n"));
    // A folder in the way cannot be replaced; a folder that does not exist cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("busy.csv"));
    EXPECT_FALSE(WriteSingleFrequencyCsv(Path("busy.csv"), WaterfallLevels(levels, 2, 1), LineTimes(times, 1), {0, 0, 0}, ","));
    EXPECT_FALSE(WriteSingleFrequencyCsv(Path("none/x.csv"), WaterfallLevels(levels, 2, 1), LineTimes(times, 1), {0, 0, 0}, ","));
}

// The view's saves on a disk that fills: the old file stays byte for byte, with the reason,
// and no temporary file is left beside it.
TEST_F(WaterfallFiles, ADiskThatFillsKeepsTheOldFileByteForByte)
{
    // With 2 values per line, the 800 values make 400 lines; only the first has a time, so the
    // other 399 rows read ",-10" and the file would far exceed the 300-byte limit below.
    const MemoryBlock levels = LevelsBlock(std::vector<int16_t>(800, -1280)); // 400 lines, some 2000 bytes of rows
    const MemoryBlock times = TimesBlock({At(1, 2, 3)});
    QImage pic(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.setPixel(x, y, qRgb((x * 37) ^ (y * 11), x * y, y * 5)); // compresses poorly
    using Save = std::function<bool(const QString&, QString*)>;
    // Each writer takes the reason pointer so its failure text can be compared.
    const std::pair<const char*, Save> writers[] = {
        {"one.csv",
         [&](const QString& path, QString* reason) {
             return WriteSingleFrequencyCsv(path, WaterfallLevels(levels, 2, 400), LineTimes(times, 1), {0, 0, 0},
                                            ",", reason);
         }},
        {"w.png", [&](const QString& path, QString* reason) { return SavePicturePng(pic, path, reason); }},
        {"Gif Write Animated.gif",
         [&](const QString& path, QString* reason) {
             AnimatedGif gif;
             gif.MakeImages(pic);
             gif.Convert8bit();
             return gif.Write(path, reason);
         }},
    };
    // SCOPED_TRACE names the writer in any failure from this loop.
    for (const auto& [name, save] : writers) {
        SCOPED_TRACE(name);
        const QString path = Path(name);
        const QByteArray old(42, 'o');
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        QString reason;
        {
            // The limit holds only inside this block, so reading the file back and removing it
            // below run without it.
            const FileSizeLimit full(300);
            EXPECT_FALSE(save(path, &reason));
        }
        // All three writers must pass on the same reason for a write that goes past the size
        // limit.
        EXPECT_EQ(reason, "File too large");
        EXPECT_EQ(ReadAll(path), old);
        // The folder must still hold just the one file, so nothing a writer created beside it may
        // survive the failure.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
        // Removed so that the next writer's listing holds only its own file.
        QFile::remove(path);
    }
}

// German uses a decimal comma, and 1234.5 must come out without a group separator, as "1234,5".
TEST_F(WaterfallFiles, CsvLevelsFollowTheLocaleWithoutGrouping)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CsvLevelText(-255.9921875), "-255,9921875");
    EXPECT_EQ(CsvLevelText(-999), "-999");
    EXPECT_EQ(CsvLevelText(1234.5), "1234,5");
}

// ---- PNG -----------------------------------------------------------------------------------

TEST_F(WaterfallFiles, PngHoldsThePictureAsItIs)
{
    QImage pic(7, 13, QImage::Format_RGB32);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.setPixel(x, y, qRgb(x * 30, y * 15, 200));
    const QString path = Path("Untitled.png");
    QFile::remove(path);
    {
        QFile old(path); // written over, not appended to
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'z'));
    }
    ASSERT_TRUE(SavePicturePng(pic, path));
    QImage back(path, "PNG");
    ASSERT_EQ(back.size(), QSize(7, 13));
    // The reader may return another format, so the picture is converted before every pixel is
    // compared exactly.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), pic);
}

TEST_F(WaterfallFiles, PngThatCannotBeWrittenIsReported)
{
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::red);
    EXPECT_FALSE(SavePicturePng(pic, Path("missing/folder/x.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
    EXPECT_FALSE(SavePicturePng(pic, Path("taken.png")));
    // A null image is refused just as an unwritable path is.
    EXPECT_FALSE(SavePicturePng(QImage(), Path("empty.png")));
}

// ---- Animated GIF --------------------------------------------------------------------------

struct GifDeleter {
    // The close error is ignored; closing is all the deleter is for.
    void operator()(GifFileType* g) const
    {
        int e = 0;
        DGifCloseFile(g, &e);
    }
};

std::unique_ptr<GifFileType, GifDeleter> Decode(const QString& path)
{
    int error = 0;
    std::unique_ptr<GifFileType, GifDeleter> gif(DGifOpenFileName(QFile::encodeName(path).constData(), &error));
    // A file that opens but cannot be read whole also yields null, so one ASSERT_TRUE on the
    // result covers both failures.
    if (gif && DGifSlurp(gif.get()) != GIF_OK)
        gif.reset();
    return gif;
}

QRgb Decoded(const GifFileType& gif, const SavedImage& frame, int x, int y)
{
    // A frame's own colour map takes precedence over the screen's global one.
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif.SColorMap;
    // RasterBits holds one palette index per pixel, row after row, with Width entries per row.
    const GifColorType c = map->Colors[frame.RasterBits[y * frame.ImageDesc.Width + x]];
    return qRgb(c.Red, c.Green, c.Blue);
}

TEST_F(WaterfallFiles, GifOfOnePictureLoopsForeverWithATwoSecondFrame)
{
    // Few colours: each keeps an entry of its own.
    QImage pic(40, 23, QImage::Format_RGB32);
    // Red follows x / 10 (4 values) and green and blue follow y (23 rows), so there are 92
    // colours, fewer than 256; every pixel must therefore come back exactly.
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.setPixel(x, y, qRgb((x / 10) * 80, (y % 5) * 60, 255 - y));
    AnimatedGif gif;
    gif.MakeImages(pic);
    gif.Convert8bit();
    const QString path = Path("Gif Write Animated.gif");
    ASSERT_TRUE(gif.Write(path));

    // The GIF89a header is required for the extension blocks checked below.
    EXPECT_TRUE(ReadAll(path).startsWith("GIF89a"));
    const auto decoded = Decode(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->SWidth, 40);
    EXPECT_EQ(decoded->SHeight, 23);
    ASSERT_EQ(decoded->ImageCount, 1);
    ASSERT_TRUE(decoded->SColorMap);
    // The palette always has a full 256 entries, even though fewer colours are used.
    EXPECT_EQ(decoded->SColorMap->ColorCount, 256);

    const SavedImage& frame = decoded->SavedImages[0];
    EXPECT_TRUE(frame.ImageDesc.Interlace);
    ASSERT_TRUE(frame.ImageDesc.ColorMap);
    // The frame carries a local copy identical to the global palette.
    EXPECT_EQ(0, memcmp(frame.ImageDesc.ColorMap->Colors, decoded->SColorMap->Colors, 256 * sizeof(GifColorType)));

    // Before the frame: the looping application block (its two sub-blocks), then the
    // frame's control block.
    ASSERT_EQ(frame.ExtensionBlockCount, 3);
    const ExtensionBlock* ext = frame.ExtensionBlocks;
    EXPECT_EQ(ext[0].Function, APPLICATION_EXT_FUNC_CODE);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(ext[0].Bytes), ext[0].ByteCount), "NETSCAPE2.0");
    EXPECT_EQ(ext[1].Function, CONTINUE_EXT_FUNC_CODE);
    // The NETSCAPE2.0 sub-block is 1 followed by a little-endian loop count of 0, which means loop
    // forever.
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(ext[1].Bytes), ext[1].ByteCount), QByteArray("\x01\x00\x00", 3));
    EXPECT_EQ(ext[2].Function, GRAPHICS_EXT_FUNC_CODE);
    // The graphic control block has no flags, a delay of 0x00c8 = 200 hundredths of a second (the
    // two seconds in the test's name), and transparent index 0.
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(ext[2].Bytes), ext[2].ByteCount), QByteArray("\x00\xc8\x00\x00", 4));

    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            ASSERT_EQ(Decoded(*decoded, frame, x, y), pic.pixel(x, y)) << x << "," << y;
}

TEST_F(WaterfallFiles, GifOfManyColoursIsDitheredOntoTheirPalette)
{
    // Gradients in all three channels give far more than 256 colours, so Convert8bit has to choose
    // a palette and dither.
    QImage pic(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x + y) % 256));
    AnimatedGif gif;
    gif.MakeImages(pic);
    // A second, mirrored frame; Convert8bit gives it a palette of its own, as the size check
    // shows.
    gif.MakeImages(pic.mirrored(true, false));
    gif.Convert8bit();
    ASSERT_EQ(gif.palettes.size(), 2u);
    ASSERT_TRUE(gif.Write(Path("many.gif")));
    const auto decoded = Decode(Path("many.gif"));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->ImageCount, 2);
    // Dithering keeps each 10 x 10 block's mean colour close to the picture's.
    for (int k = 0; k < 2; ++k) {
        // Compared with the images the GIF holds, since the decoded frames were made from them.
        const QImage& source = gif.images[size_t(k)];
        double worst = 0;
        for (int by = 0; by < 200; by += 10)
            for (int bx = 0; bx < 300; bx += 10) {
                double d[3] = {0, 0, 0};
                for (int y = by; y < by + 10; ++y)
                    for (int x = bx; x < bx + 10; ++x) {
                        const QRgb a = Decoded(*decoded, decoded->SavedImages[k], x, y), b = source.pixel(x, y);
                        // Signed sums over the block's 100 pixels; dividing by 100 below gives
                        // each channel's mean difference, so dithering errors of opposite sign
                        // cancel out.
                        d[0] += qRed(a) - qRed(b), d[1] += qGreen(a) - qGreen(b), d[2] += qBlue(a) - qBlue(b);
                    }
                for (double v : d)
                    worst = std::max(worst, std::abs(v) / 100);
            }
        // In every channel, the worst block's mean may be off by less than 12 of 255.
        EXPECT_LT(worst, 12) << "frame " << k;
    }
}

TEST_F(WaterfallFiles, GifThatCannotBeWrittenIsReported)
{
    AnimatedGif gif;
    // With no frames added, Write reports failure.
    EXPECT_FALSE(gif.Write(Path("nothing.gif")));
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    gif.MakeImages(pic);
    gif.Convert8bit();
    // A missing folder fails even when a frame is ready.
    EXPECT_FALSE(gif.Write(Path("no/such/folder.gif")));
}

} // namespace
