// An animated GIF of waterfall pictures: each frame a copy of the picture, reduced to 256
// colours with dithering, shown for 2 s, the whole looping forever.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QString>
#include <array>
#include <vector>

using GifPalette = std::array<QRgb, 256>;

class AnimatedGif {
public:
    // Frames, and per converted frame its palette and one colour index per pixel; matched
    // by position.
    std::vector<QImage> images;
    std::vector<GifPalette> palettes;
    std::vector<QByteArray> data;

    // Appends a copy of the picture as the next frame.
    void MakeImages(const QImage& pic);
    // Converts the frames that have no palette yet, first to last.
    void Convert8bit();
    // One picture to a palette of 256 colours and its index bytes, row after row.
    static void Convert8bit(const QImage& picture, GifPalette& palette, QByteArray& indices);
    // Writes GIF89a: the looping extension, then per frame its graphic control block and
    // its interlaced image with a local palette; the first palette is also the global one.
    // False, with an earlier file at path as it was and the reason in *reason when one is
    // known, when the file cannot be written.
    bool Write(const QString& path, QString* reason = nullptr) const;
};
