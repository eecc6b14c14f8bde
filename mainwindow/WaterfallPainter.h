// Drawing the waterfall view, its time marks and its frequency scales onto any target: the
// canvases on screen, and the pictures that are copied or saved.
#pragma once

#include "mainwindow/LoadedWaterfall.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>

class QPainter;

// The channel's span and the marks' setting, as the drawing needs them.
struct ViewScale {
    double centreHz = 0;
    double widthHz = 0;
};

struct MarkStyle {
    int64_t intervalMinutes = 0; // 0 or less: no marks
    QColor color = Qt::white;
    bool rotated = false;
    int64_t scroll = 0; // the first line shown; 0 on a whole picture
};

// "No Data" at (50, 50), text size 48.
void DrawNoData(QPainter& painter);

// The picture on a canvas of this size. Normal: line y + scroll on row y, the line stretched
// across the width. Rotated (a quarter turn counter-clockwise): line x + scroll on column x,
// the line stretched up the height with its last value at the top. Only the lines in view
// are drawn; the picture is never copied.
void DrawWaterfallPicture(QPainter& painter, QSize canvas, const QImage& pic, bool rotated, int64_t scroll);

// The time marks of the lines that carry one.
void DrawTimestamps(QPainter& painter, QSize target, const LineTimes& times, const MarkStyle& style);

// The scales on the two axis canvases: eleven labels with major and minor ticks, the span
// laid 35 pixels in from each end.
void DrawAxisHorizontal(QPainter& painter, QSize canvas, const ViewScale& scale);
void DrawAxisVertical(QPainter& painter, QSize canvas, const ViewScale& scale);

// The white scales drawn into a copied picture: nine labels without the ends.
void DrawFrequencyAxisVertical(QPainter& painter, QSize picture, const ViewScale& scale);
void DrawFrequencyAxisRotated(QPainter& painter, QSize picture, const ViewScale& scale);

// The picture turned a quarter turn counter-clockwise: line k in column k, value j in row
// (width - 1 - j).
QImage RotatedPicture(const QImage& pic);

// The whole waterfall as the clipboard gets it: in the view's orientation, one line per row
// or column, with its time marks and the white scale.
QImage CopiedPicture(const QImage& pic, const LineTimes& times, const MarkStyle& style, const ViewScale& scale);

// The picture as a PNG file in place of any file of that name, which stays byte for byte
// unless the new one reached the disk whole. False when it could not, and *reason says why.
bool SavePicturePng(const QImage& pic, const QString& path, QString* reason = nullptr);
