/*
 * Builds an animated GIF and writes it with giflib. MakeImages flattens each picture into an
 * opaque RGB32 frame. Convert8bit then gives each frame not yet converted a 256-entry palette and
 * one index byte per pixel. That palette is exact when the frame has at most 256 colours;
 * otherwise it comes from median cut with Floyd-Steinberg dithering. Write streams the screen
 * descriptor, the looping extension and every frame through WriteOut into a WholeFileWriter and
 * commits it at the end. images, palettes and data are matched by position, so Convert8bit must
 * cover every frame before Write succeeds.
 */
#include "mainwindow/AnimatedGif.h"

#include "platform/WholeFileWriter.h"

#include <gif_lib.h>

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Delay per frame in hundredths of a second, put into each graphic control block low byte first.
constexpr int kDelayHundredths = 200;

struct Weighted {
    QRgb rgb;
    uint64_t count;
};

// ch 0 is red, 1 is green, and any other value is blue.
int Channel(QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); }

// Median cut over the distinct colours, weighted by how often they occur.
std::vector<QRgb> MedianCut(std::vector<Weighted> colours, size_t wanted)
{
    struct Box {
        size_t begin, end;
    };
    // Spread of one channel over a box, 0 when all its colours share that channel's value.
    const auto range = [&](const Box& b, int ch) {
        int lo = 255, hi = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            lo = std::min(lo, Channel(colours[i].rgb, ch));
            hi = std::max(hi, Channel(colours[i].rgb, ch));
        }
        return hi - lo;
    };
    // Boxes are half-open ranges over colours. Each split sorts only the chosen box in place, so
    // both halves stay contiguous.
    std::vector<Box> boxes{{0, colours.size()}};
    while (boxes.size() < wanted) {
        int best = -1, bestCh = 0, bestRange = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            // A box of one colour cannot split.
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            for (int ch = 0; ch < 3; ++ch)
                if (const int r = range(boxes[b], ch); r > bestRange)
                    best = int(b), bestCh = ch, bestRange = r;
        }
        // No box has spread left, so the palette ends with fewer entries than wanted.
        if (best < 0)
            break;
        Box box = boxes[size_t(best)];
        std::sort(colours.begin() + long(box.begin), colours.begin() + long(box.end),
                  [&](const Weighted& a, const Weighted& b) { return Channel(a.rgb, bestCh) < Channel(b.rgb, bestCh); });
        uint64_t total = 0, run = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += colours[i].count;
        // The split goes after the colour where the running count first reaches half the box's
        // total, but never past the last colour, so each half keeps one or more colours. E.g.
        // counts 6, 1, 1 split after the first colour; counts 1, 1, 6 split after the second.
        size_t split = box.begin + 1;
        for (size_t i = box.begin; i + 1 < box.end; ++i) {
            run += colours[i].count;
            split = i + 1;
            if (run * 2 >= total)
                break;
        }
        boxes[size_t(best)] = {box.begin, split};
        boxes.push_back({split, box.end});
    }
    std::vector<QRgb> palette;
    for (const Box& b : boxes) {
        double r = 0, g = 0, bl = 0, n = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            const double w = double(colours[i].count);
            r += qRed(colours[i].rgb) * w, g += qGreen(colours[i].rgb) * w, bl += qBlue(colours[i].rgb) * w, n += w;
        }
        // Each entry is the count-weighted mean of its box, rounded. n is not 0 because every box
        // holds at least one colour with a count of at least 1.
        palette.push_back(qRgb(int(r / n + 0.5), int(g / n + 0.5), int(bl / n + 0.5)));
    }
    return palette;
}

// Squared RGB distance over the first used entries; on a tie the lower index wins.
int Nearest(const GifPalette& palette, size_t used, int r, int g, int b)
{
    int best = 0, bestDistance = INT32_MAX;
    for (size_t i = 0; i < used; ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        if (const int d = dr * dr + dg * dg + db * db; d < bestDistance)
            best = int(i), bestDistance = d;
    }
    return best;
}

// Floyd-Steinberg error diffusion onto the palette.
void Dither(const QImage& img, const GifPalette& palette, size_t used, QByteArray& indices)
{
    const int w = img.width(), h = img.height();
    // Rows are padded by one cell on each side, so cell x+1 belongs to pixel x and the writes at x
    // and x+2 stay in range. Errors are kept in sixteenths.
    std::vector<std::array<int, 3>> err(size_t(w) + 2), next(size_t(w) + 2);
    // The cell is keyed by the top 6 bits of each channel, 2^18 cells. The first colour met in a
    // cell fixes its entry for the whole frame.
    std::vector<int16_t> cache(1 << 18, -1); // nearest entry per 6-bit colour cell
    for (int y = 0; y < h; ++y) {
        std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        char* out = indices.data() + qsizetype(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::array<int, 3>& e = err[size_t(x) + 1];
            // The stored error is in sixteenths and is divided on use.
            const int r = std::clamp(qRed(row[x]) + e[0] / 16, 0, 255);
            const int g = std::clamp(qGreen(row[x]) + e[1] / 16, 0, 255);
            const int b = std::clamp(qBlue(row[x]) + e[2] / 16, 0, 255);
            int16_t& cell = cache[size_t((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2))];
            if (cell < 0)
                cell = int16_t(Nearest(palette, used, r, g, b));
            out[x] = char(cell);
            const QRgb chosen = palette[size_t(cell)];
            const int d[3] = {r - qRed(chosen), g - qGreen(chosen), b - qBlue(chosen)};
            for (int c = 0; c < 3; ++c) {
                // 7/16 goes to the right, and 3/16, 5/16 and 1/16 go to the row below, from left
                // to right.
                err[size_t(x) + 2][size_t(c)] += d[c] * 7;
                next[size_t(x)][size_t(c)] += d[c] * 3;
                next[size_t(x) + 1][size_t(c)] += d[c] * 5;
                next[size_t(x) + 2][size_t(c)] += d[c];
            }
        }
        // next becomes the current row's error; the old row is cleared at the start of the next
        // one.
        std::swap(err, next);
    }
}

// All 256 entries go into the map, so unused ones are written too (Convert8bit fills them with
// black).
ColorMapObject* MapOf(const GifPalette& palette)
{
    GifColorType colours[256];
    for (size_t i = 0; i < 256; ++i)
        colours[i] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])), GifByteType(qBlue(palette[i]))};
    return GifMakeMapObject(256, colours);
}

// Closes the encoder when Write returns early, before it releases the handle.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapHandle = std::unique_ptr<ColorMapObject, MapFree>;

// The encoder's output goes to a file that takes the old one's place only when whole.
int WriteOut(GifFileType* gif, const GifByteType* bytes, int length)
{
    // UserData is the WholeFileWriter given to EGifOpen; returning 0 reports a failed write to
    // giflib.
    auto* file = static_cast<WholeFileWriter*>(gif->UserData);
    return file->Write(QByteArray(reinterpret_cast<const char*>(bytes), length)) ? length : 0;
}

bool PutLooping(GifFileType* gif)
{
    static const char kApp[] = "NETSCAPE2.0";
    static const unsigned char kLoop[3] = {1, 0, 0}; // sub-block 1: loop count 0, forever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
           && EGifPutExtensionBlock(gif, 11, kApp) == GIF_OK && EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK
           && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const QImage& image, const GifPalette& palette, const QByteArray& indices)
{
    // No flags, then the delay low byte and high byte, then a transparent index that goes unused
    // because no flag sets it.
    const unsigned char control[4] = {0, kDelayHundredths & 0xFF, kDelayHundredths >> 8, 0};
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_OK)
        return false;
    MapHandle map(MapOf(palette));
    const int w = image.width(), h = image.height();
    // Each frame sits at the screen's top left and is flagged as interlaced, which is why the rows
    // go out by pass.
    if (!map || EGifPutImageDesc(gif, 0, 0, w, h, true, map.get()) != GIF_OK)
        return false;
    // Interlaced rows go out in the four passes' order.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < h; y += kStep[pass]) {
            // The const_cast is there only because EGifPutLine takes a non-const pointer.
            auto* row = reinterpret_cast<GifPixelType*>(const_cast<char*>(indices.constData()) + qsizetype(y) * w);
            if (EGifPutLine(gif, row, w) != GIF_OK)
                return false;
        }
    }
    return true;
}

} // namespace

void AnimatedGif::MakeImages(const QImage& pic)
{
    // Drawing over black removes any transparency, so every frame is opaque.
    QImage frame(pic.size(), QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.drawImage(0, 0, pic);
    painter.end();
    images.push_back(frame);
}

void AnimatedGif::Convert8bit()
{
    // The loop starts at palettes.size(), so frames converted earlier keep their results.
    for (size_t k = palettes.size(); k < images.size(); ++k) {
        GifPalette palette{};
        QByteArray indices;
        Convert8bit(images[k], palette, indices);
        palettes.push_back(palette);
        data.push_back(indices);
    }
}

void AnimatedGif::Convert8bit(const QImage& picture, GifPalette& palette, QByteArray& indices)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    palette.fill(qRgb(0, 0, 0));
    indices = QByteArray(qsizetype(img.width()) * img.height(), '\0');

    std::unordered_map<QRgb, uint64_t> counts;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            ++counts[row[x] | 0xFF000000u];
    }
    std::vector<Weighted> colours;
    colours.reserve(counts.size());
    for (const auto& [rgb, n] : counts)
        colours.push_back({rgb, n});

    // Sorting by value makes the palette order independent of the hash map's order.
    if (colours.size() <= palette.size()) {
        // Every colour has an entry of its own: no dithering needed.
        std::sort(colours.begin(), colours.end(), [](const Weighted& a, const Weighted& b) { return a.rgb < b.rgb; });
        std::unordered_map<QRgb, char> index;
        for (size_t i = 0; i < colours.size(); ++i) {
            palette[i] = colours[i].rgb;
            index[colours[i].rgb] = char(i);
        }
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            char* out = indices.data() + qsizetype(y) * img.width();
            for (int x = 0; x < img.width(); ++x)
                out[x] = index[row[x] | 0xFF000000u];
        }
        return;
    }
    // colours is moved into MedianCut, which may return fewer than 256 entries. The rest stay
    // black, and Dither searches only the entries that were cut.
    const std::vector<QRgb> cut = MedianCut(std::move(colours), palette.size());
    std::copy(cut.begin(), cut.end(), palette.begin());
    Dither(img, palette, cut.size(), indices);
}

bool AnimatedGif::Write(const QString& path, QString* reason) const
{
    // Each frame needs its palette and indices; if any lack them, the result is false with the
    // file untouched and no reason given.
    if (images.empty() || palettes.size() < images.size() || data.size() < images.size())
        return false;
    int screenW = 0, screenH = 0;
    for (const QImage& image : images)
        screenW = std::max(screenW, image.width()), screenH = std::max(screenH, image.height());
    // GIF screen sizes are 16-bit.
    if (screenW < 1 || screenH < 1 || screenW > 65535 || screenH > 65535)
        return false;

    WholeFileWriter file(path);
    const auto failed = [&] {
        if (reason)
            *reason = file.Error();
        return false;
    };
    if (!file.Open())
        return failed();
    int error = 0;
    GifHandle gif(EGifOpen(&file, WriteOut, &error));
    if (!gif)
        return failed();
    // true selects GIF89a, which the extensions need.
    EGifSetGifVersion(gif.get(), true);
    MapHandle global(MapOf(palettes[0]));
    // The screen descriptor uses 8 bits of colour resolution and background index 0.
    if (!global || EGifPutScreenDesc(gif.get(), screenW, screenH, 8, 0, global.get()) != GIF_OK)
        return failed();
    if (!PutLooping(gif.get()))
        return failed();
    for (size_t k = 0; k < images.size(); ++k)
        if (!PutFrame(gif.get(), images[k], palettes[k], data[k]))
            return failed();
    // release() passes the handle to EGifCloseFile so GifCloser does not close it a second time. A
    // failed close records the encoder's error in the writer before Commit.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        file.Fail(QStringLiteral("the GIF encoder failed (%1)").arg(error));
    // failed() always returns false, so the result is false whenever Commit fails, with the
    // writer's error in *reason.
    return file.Commit() || failed();
}
