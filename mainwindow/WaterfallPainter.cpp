/*
 * Paints the waterfall view and its exports with QPainter: the visible slice of the picture,
 * upright or turned a quarter counter-clockwise, the time-mark lines and labels, and the kHz axes.
 * The rotated and upright views share each routine, with the time axis along x when rotated and
 * along y otherwise. CopiedPicture reuses DrawTimestamps and the frequency axis on a copy of the
 * whole picture, and SavePicturePng writes PNG through a WholeFileWriter whose Commit decides the
 * result.
 */
#include "mainwindow/WaterfallPainter.h"

#include "mainwindow/AxisTicks.h"
#include "mainwindow/TimeMarks.h"
#include "platform/WholeFileWriter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

void SetTextSize(QPainter& painter, int pixels)
{
    QFont font = painter.font();
    font.setPixelSize(pixels);
    painter.setFont(font);
}

double TextWidth(const QPainter& painter, const QString& text)
{
    return QFontMetricsF(painter.font()).horizontalAdvance(text);
}

double TextHeight(const QPainter& painter, const QString& text)
{
    // Measured as text wrapped at 1000 pixels, so a label longer than that counts as several lines
    // high.
    return QFontMetricsF(painter.font()).boundingRect(QRectF(0, 0, 1000, 10000), Qt::TextWordWrap, text).height();
}

// A label beside a vertical scale: its baseline a quarter of its height below the tick.
double BesideBaseline(const QPainter& painter, const QString& label, double y)
{
    // The height is truncated before the quarter: a 19.6-pixel label puts the baseline 4.75 below
    // the tick.
    return y + std::trunc(TextHeight(painter, label)) / 4;
}

// Where each mark's label stands along the axis the marks run on. Every label of the file is
// placed at each paint: one above another a label takes the font's height, and side by side
// its width is the sum of its characters' advances, each character measured once.
std::vector<LabelSpan> LabelSpans(const std::vector<int64_t>& marks, const LineTimes& times, bool rotated,
                                  const QFontMetricsF& metrics)
{
    std::vector<LabelSpan> spans;
    spans.reserve(marks.size());
    if (!rotated) {
        for (const int64_t k : marks)
            spans.push_back({double(k) - metrics.ascent(), double(k) + metrics.descent()});
        return spans;
    }
    // Advances cached per character; the clock texts reuse a few characters over and over.
    QHash<QChar, double> advances;
    const auto advance = [&](QChar c) {
        auto it = advances.find(c);
        if (it == advances.end())
            it = advances.insert(c, metrics.horizontalAdvance(c));
        return *it;
    };
    // Side by side, labels keep a digit's width apart to stay readable.
    const double apart = advance(u'0');
    for (const int64_t k : marks) {
        double width = apart;
        for (const QChar c : TimeMarkText(CalendarDate::FromUnix(*times.At(k)), true))
            width += advance(c);
        // Centred on its line, as DrawTimestamps centres the text, with the digit gap split half
        // to each side.
        spans.push_back({double(k) - width / 2, double(k) + width / 2});
    }
    return spans;
}

} // namespace

void DrawNoData(QPainter& painter)
{
    SetTextSize(painter, 48);
    painter.drawText(QPointF(50, 50), QStringLiteral("No Data"));
}

void DrawWaterfallPicture(QPainter& painter, QSize canvas, const QImage& pic, bool rotated, int64_t scroll)
{
    if (pic.isNull() || canvas.isEmpty())
        return;
    // A negative scroll still starts at row 0 but draws it lower down, or further right when
    // rotated.
    const int64_t first = std::max<int64_t>(scroll, 0);
    const int64_t shown = rotated ? canvas.width() : canvas.height();
    // For example 1000 rows, scroll 900 and canvas height 300 give 100 rows.
    const int64_t count = std::min<int64_t>(shown, pic.height() - first);
    if (count < 1)
        return;
    const QRectF source(0, double(first), pic.width(), double(count));
    if (!rotated) {
        // The picture's width is stretched to the canvas width while rows map one to one.
        painter.drawImage(QRectF(0, double(first - scroll), canvas.width(), double(count)), pic, source);
        return;
    }
    // Turned a quarter counter-clockwise: the picture's rows run right, its columns up.
    painter.save();
    // After these two steps picture column x lands at height minus x and row y at y minus scroll,
    // so the target's width of canvas.height spans the canvas height.
    painter.translate(-double(scroll), canvas.height());
    painter.rotate(-90);
    painter.drawImage(QRectF(0, double(first), canvas.height(), double(count)), pic, source);
    painter.restore();
}

void DrawTimestamps(QPainter& painter, QSize target, const LineTimes& times, const MarkStyle& style)
{
    const std::vector<int64_t> marks = TimeMarkLines(times, style.intervalMinutes);
    if (marks.empty())
        return;
    painter.setPen(QPen(style.color, 2));
    SetTextSize(painter, style.rotated ? 14 : 20);
    // Which labels are drawn is decided along the whole picture, so that scrolling never
    // changes them.
    const std::vector<bool> labelled =
        LabelsApart(LabelSpans(marks, times, style.rotated, QFontMetricsF(painter.font())));
    const int64_t extent = style.rotated ? target.width() : target.height();
    for (size_t i = 0; i < marks.size(); ++i) {
        // Marks are picture line numbers; subtracting the scroll gives the screen position.
        const int64_t at = marks[i] - style.scroll;
        if (at < -400 || at > extent + 400) // text reaches this far at most
            continue;
        const double p = double(at);
        const QString text =
            labelled[i] ? TimeMarkText(CalendarDate::FromUnix(*times.At(marks[i])), style.rotated) : QString();
        if (style.rotated) {
            painter.drawLine(QPointF(p, 20), QPointF(p, target.height()));
            if (labelled[i])
                painter.drawText(QPointF(p - TextWidth(painter, text) / 2, 13), text);
        } else {
            painter.drawLine(QPointF(0, p), QPointF(target.width(), p));
            if (labelled[i])
                painter.drawText(QPointF(10, p), text);
        }
    }
}

void DrawAxisHorizontal(QPainter& painter, QSize canvas, const ViewScale& scale)
{
    // 35 pixels stay free at each end and ten major steps split the rest; canvas width 1070 gives
    // majors at 35, 135 … 1035 and minor ticks every 10, the fifth longer.
    const double span = canvas.width() - 70;
    const double s = span / 100;
    for (int i = 0; i <= 10; ++i) {
        const QString label = AxisLabel(AxisTickKHz(scale.centreHz, scale.widthHz, i, false));
        const double x = span * i / 10 + 35;
        painter.drawText(QPointF(x - std::trunc(TextWidth(painter, label)) / 2, 10), label);
        painter.drawLine(QPointF(x, 11), QPointF(x, 26));
        // The last major tick closes the axis, so no minor ticks follow it.
        if (i == 10)
            break;
        for (int j = 1; j <= 9; ++j)
            painter.drawLine(QPointF(x + j * s, j == 5 ? 14 : 19), QPointF(x + j * s, 26));
    }
}

void DrawAxisVertical(QPainter& painter, QSize canvas, const ViewScale& scale)
{
    const double span = canvas.height() - 70;
    const double s = span / 100;
    // Ticks point left from the right edge: majors and each fifth minor 13 long, other minors 4.
    const double right = canvas.width() - 1;
    for (int i = 0; i <= 10; ++i) {
        const QString label = AxisLabel(AxisTickKHz(scale.centreHz, scale.widthHz, i, true));
        const double y = span * i / 10 + 35;
        painter.drawText(QPointF(1, BesideBaseline(painter, label, y)), label);
        painter.drawLine(QPointF(right, y), QPointF(right - 13, y));
        if (i == 10)
            break;
        for (int j = 1; j <= 9; ++j)
            painter.drawLine(QPointF(right, y + j * s), QPointF(right - (j == 5 ? 13 : 4), y + j * s));
    }
}

void DrawFrequencyAxisVertical(QPainter& painter, QSize picture, const ViewScale& scale)
{
    SetTextSize(painter, 16);
    painter.setPen(QColor(255, 255, 255));
    // Only ticks 1 to 9, so none stand on the picture's edges.
    for (int i = 1; i <= 9; ++i) {
        const QString label = AxisLabel(AxisTickKHz(scale.centreHz, scale.widthHz, i, false));
        const double x = double(picture.width()) * i / 10;
        painter.drawText(QPointF(x - std::trunc(TextWidth(painter, label)) / 2, 13), label);
        painter.drawLine(QPointF(x, 14), QPointF(x, 29));
    }
}

void DrawFrequencyAxisRotated(QPainter& painter, QSize picture, const ViewScale& scale)
{
    SetTextSize(painter, 16);
    painter.setPen(QColor(255, 255, 255));
    for (int i = 1; i <= 9; ++i) {
        // The four trailing blanks count in w, so the tick starts further right than the bare
        // label would put it.
        const QString label = AxisLabel(AxisTickKHz(scale.centreHz, scale.widthHz, i, true)) + QStringLiteral("    ");
        const double y = double(picture.height()) * i / 10;
        const double w = std::trunc(TextWidth(painter, label));
        painter.drawText(QPointF(13, BesideBaseline(painter, label, y)), label);
        painter.drawLine(QPointF(w, y), QPointF(w + 15, y));
    }
}

QImage RotatedPicture(const QImage& pic) { return pic.transformed(QTransform().rotate(-90)); }

QImage CopiedPicture(const QImage& pic, const LineTimes& times, const MarkStyle& style, const ViewScale& scale)
{
    if (pic.isNull())
        return {};
    QImage copy;
    if (style.rotated) {
        copy = RotatedPicture(pic).convertToFormat(QImage::Format_RGB32);
    } else {
        // The upright copy is painted over black, so transparent pixels of the picture come out
        // black.
        copy = QImage(pic.size(), QImage::Format_RGB32);
        copy.fill(Qt::black);
        QPainter p(&copy);
        p.drawImage(0, 0, pic);
    }
    QPainter painter(&copy);
    MarkStyle whole = style;
    // DrawTimestamps skips marks more than 400 beyond the target; with scroll 0 and the copy's own
    // size every mark of the picture is drawn.
    whole.scroll = 0;
    DrawTimestamps(painter, copy.size(), times, whole);
    if (style.rotated)
        DrawFrequencyAxisRotated(painter, copy.size(), scale);
    else
        DrawFrequencyAxisVertical(painter, copy.size(), scale);
    return copy;
}

bool SavePicturePng(const QImage& pic, const QString& path, QString* reason)
{
    WholeFileWriter file(path);
    // Without a picture the writer is failed before opening, so the result and reason come from
    // Commit and Error as for any other failure.
    if (pic.isNull())
        file.Fail(QStringLiteral("there is no picture"));
    else if (file.Open()) {
        QImageWriter writer(&file.Device(), "PNG");
        if (!writer.write(pic))
            file.Fail(writer.errorString());
    }
    // Commit runs on every path and its return is the result.
    const bool written = file.Commit();
    if (reason)
        *reason = file.Error();
    return written;
}
