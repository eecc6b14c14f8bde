// Keeps the view's picture coloured for its inputs: the shown levels, the two dB levels,
// "Max Only" with its trace width, and the palette in force. The picture is converted through
// the signal library only when one of them (or the picture itself) has changed, so scrolling
// and repaints cost a draw, not a conversion.
#pragma once

#include "mainwindow/LoadedWaterfall.h"

#include <QImage>
#include <cstdint>
#include <functional>

struct PictureLevels {
    double top = 0;      // dB at the top of the colour range
    double bottom = 0;   // dB at its bottom
    bool maxOnly = false;
    int32_t traceWidth = 1; // at least 1; used with maxOnly only
};

// The two library conversions, as the view calls them.
struct PixelConverter {
    std::function<void(void* pixels, int32_t rowBytes, int32_t lines, int32_t width, const int16_t* levels,
                       double top, double bottom)>
        convert;
    std::function<void(void* pixels, int32_t rowBytes, int32_t lines, int32_t width, const int16_t* levels,
                       int32_t traceWidth, double top, double bottom)>
        convertMaxOnly;

    // The shipped signal library; a function it lacks raises FunctionNotFoundException.
    static PixelConverter Library();
};

class WaterfallPicture {
public:
    explicit WaterfallPicture(PixelConverter converter = PixelConverter::Library());

    // Brings pic up to date and tells whether it converted. A new picture, or new levels, is
    // filled black first, so rows the levels do not reach never show stale memory. Only the
    // lines that both the levels and the picture hold are converted.
    bool Update(QImage& pic, const WaterfallLevels& levels, const PictureLevels& settings);

    // How many conversions ran since this object was made.
    uint64_t Conversions() const { return conversions_; }

    // The palette in force changed: every picture must be converted again.
    static void PaletteChanged();

private:
    struct Key {
        qint64 picture = 0;
        const void* levels = nullptr;
        int64_t values = 0, width = 0, lines = 0;
        PictureLevels settings;
        uint64_t palette = 0;
        bool operator==(const Key& o) const;
    };

    PixelConverter converter_;
    Key last_;
    bool valid_ = false;
    uint64_t conversions_ = 0;
};
