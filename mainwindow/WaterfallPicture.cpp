/*
 * Turns the view's dB levels into the picture's 32-bit pixels through a pair of swappable
 * conversion functions, and skips the work when nothing that affects the colours has changed.
 * Update builds a Key from the picture's cache key, the levels' data pointer and sizes, the dB
 * settings and a counter shared by the whole process, and converts only when that key differs from
 * the last one. PaletteChanged increases the counter, so the next key of every WaterfallPicture
 * differs.
 */
#include "mainwindow/WaterfallPicture.h"

#include "processing/KarvelLibrary.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace {
// Shared by all instances and only ever increased, so any palette change makes every stored Key
// stale.
std::atomic<uint64_t> paletteGeneration{0};
}

PixelConverter PixelConverter::Library()
{
    PixelConverter c;
    c.convert = [](void* px, int32_t rowBytes, int32_t lines, int32_t width, const int16_t* levels, double top,
                   double bottom) {
        KarvelLibrary::Shared().convert_dB_to_pixels(px, rowBytes, lines, width, levels, top, bottom);
    };
    c.convertMaxOnly = [](void* px, int32_t rowBytes, int32_t lines, int32_t width, const int16_t* levels,
                          int32_t trace, double top, double bottom) {
        KarvelLibrary::Shared().convert_dB_to_pixels_max_only(px, rowBytes, lines, width, levels, trace, top, bottom);
    };
    return c;
}

void WaterfallPicture::PaletteChanged() { paletteGeneration.fetch_add(1); }

bool WaterfallPicture::Key::operator==(const Key& o) const
{
    // The trace width matters only in Max Only mode, so a changed width with maxOnly off still
    // counts as the same key.
    const bool sameTrace = !settings.maxOnly || settings.traceWidth == o.settings.traceWidth;
    return picture == o.picture && levels == o.levels && values == o.values && width == o.width
           && lines == o.lines && settings.top == o.settings.top && settings.bottom == o.settings.bottom
           && settings.maxOnly == o.settings.maxOnly && sameTrace && palette == o.palette;
}

WaterfallPicture::WaterfallPicture(PixelConverter converter) : converter_(std::move(converter)) {}

bool WaterfallPicture::Update(QImage& pic, const WaterfallLevels& levels, const PictureLevels& settings)
{
    if (pic.isNull())
        return false;
    Key key{pic.cacheKey(), levels.Data(), levels.Values(), levels.Width(), levels.Lines(), settings,
            paletteGeneration.load()};
    if (valid_ && key == last_)
        return false;

    // Rows the conversion will not reach must not keep what an earlier picture or channel left.
    const bool newContent = !valid_ || key.picture != last_.picture || key.levels != last_.levels
                            || key.values != last_.values || key.width != last_.width || key.lines != last_.lines;
    // Cleared before converting, so a converter that throws leaves the next call converting again
    // instead of trusting a half-made picture.
    valid_ = false;
    // Example: 500 lines of levels on a 300-row picture convert 300 lines.
    const int64_t lines = std::min<int64_t>(levels.Lines(), pic.height());
    // The converters take the row length as int32_t and write 32-bit pixels, hence the
    // bytesPerLine and depth checks.
    const bool fits = levels.Width() >= 1 && levels.Width() <= pic.width() && lines >= 1
                      && pic.bytesPerLine() <= INT32_MAX && pic.depth() == 32;
    if (newContent || !fits)
        pic.fill(Qt::black);
    if (fits) {
        uchar* pixels = pic.bits();
        const auto rowBytes = int32_t(pic.bytesPerLine());
        if (settings.maxOnly)
            converter_.convertMaxOnly(pixels, rowBytes, int32_t(lines), int32_t(levels.Width()), levels.Data(),
                                      std::max<int32_t>(settings.traceWidth, 1), settings.top, settings.bottom);
        else
            converter_.convert(pixels, rowBytes, int32_t(lines), int32_t(levels.Width()), levels.Data(),
                               settings.top, settings.bottom);
        ++conversions_;
    }
    // Read again after fill and bits(), which can detach the image and so change its cache key;
    // storing the new key stops the next call with this image from converting again.
    key.picture = pic.cacheKey();
    last_ = key;
    valid_ = true;
    // False also when the levels did not fit the picture, which is then left all black.
    return fits;
}
