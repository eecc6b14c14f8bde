#include "tools/GraphChart.h"

#include "tools/UtcTimeAxis.h"

#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QScatterSeries>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

const QColor kSignalColour(0xFF9933);
const QColor kNoiseColour(0x3399FF);
const QColor kGridColour(0xC0C0C0);

QFont AxisFont()
{
    QFont font;
    font.setPointSizeF(8);
    return font;
}

// Line k of these levels has a point on the chart.
bool Plotted(const GraphSeries& s, const std::vector<double>& levels, size_t k)
{
    return k < s.times.size() && s.times[k] && levels[k] != kGapLineLevel;
}

// Null when the series is empty.
QScatterSeries* NewSeries(const GraphSeries& s, const std::vector<double>& levels, const QColor& colour)
{
    if (levels.empty())
        return nullptr;
    auto* series = new QScatterSeries;
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(5);
    series->setColor(colour);
    series->setBorderColor(Qt::transparent);
    series->setPen(Qt::NoPen);
    QList<QPointF> points;
    points.reserve(qsizetype(levels.size()));
    for (size_t k = 0; k < levels.size(); ++k)
        if (Plotted(s, levels, k))
            points.append(QPointF(double(*s.times[k]), levels[k]));
    series->replace(points);
    return series;
}

// The levels' range with no margin; a single level or none still gives a range.
std::pair<double, double> LevelRange(const GraphSeries& s)
{
    double low = INFINITY, high = -INFINITY;
    for (const auto* levels : {&s.signal, &s.noise})
        for (size_t k = 0; k < levels->size(); ++k)
            if (Plotted(s, *levels, k)) {
                low = std::min(low, (*levels)[k]);
                high = std::max(high, (*levels)[k]);
            }
    if (low > high)
        return {0, 1};
    if (low == high)
        return {low - 1, high + 1};
    return {low, high};
}

struct LevelStep {
    double step;
    int decimals;  // as many as the step has, so neighbouring ticks never read the same
};

// 1, 2 or 5 times a power of ten, at least the given step.
LevelStep RoundStep(double atLeast)
{
    const int exponent = int(std::floor(std::log10(atLeast)));
    const double decade = std::pow(10.0, exponent);
    for (const double m : {1.0, 2.0, 5.0})
        if (m * decade >= atLeast)
            return {m * decade, std::max(0, -exponent)};
    return {10 * decade, std::max(0, -exponent - 1)};
}

// The time labels stand this far below the plot area, under the axis's tick marks.
constexpr double kTimeLabelsTop = 7;

// The time axis's ticks, labels and title at a plot area and picture size. Every label is
// whole: the step is chosen from the width of the widest label, so that neighbours keep at
// least two digits' width apart; a label that the picture's edge would cut is left out.
struct TimeLabels {
    UtcTimeAxis axis;
    std::vector<GraphLabel> labels;
    GraphLabel title;
};

TimeLabels LayOutTimeLabels(const GraphSeries& s, const QRectF& plot, QSize picture)
{
    const QFontMetricsF metrics(AxisFont());
    const auto sizeOf = [&](const QString& text) { return metrics.size(0, text); };
    const double gap = 2 * metrics.horizontalAdvance(u'0');

    TimeLabels out{MakeUtcTimeAxis(s.times, INFINITY), {}, {}};  // the range alone
    const double span = double(out.axis.high - out.axis.low);
    double widest = std::max(sizeOf(UtcAxisLabel(out.axis.low)).width(), sizeOf(UtcAxisLabel(out.axis.high)).width());
    // Digits need not all be as wide: the labels of the step found are measured again.
    for (int pass = 0; pass < 3; ++pass) {
        out.axis = MakeUtcTimeAxis(s.times, plot.width() > 0 ? (widest + gap) * span / plot.width() : INFINITY);
        double measured = 0;
        for (const UtcTick& tick : out.axis.ticks)
            measured = std::max(measured, sizeOf(tick.label).width());
        if (measured <= widest)
            break;
        widest = measured;
    }

    const double top = plot.bottom() + kTimeLabelsTop;
    double right = -INFINITY;
    for (const UtcTick& tick : out.axis.ticks) {
        const QSizeF size = sizeOf(tick.label);
        const double x = plot.left() + double(tick.value - out.axis.low) / span * plot.width();
        const QRectF box(x - size.width() / 2, top, size.width(), size.height());
        if (box.left() < 0 || box.right() > picture.width() || box.left() < right + gap)
            continue;
        out.labels.push_back({tick.label, box});
        right = box.right();
    }
    const QString title = QStringLiteral("UTC");
    const QSizeF titleSize = sizeOf(title);
    out.title = {title, QRectF(plot.center().x() - titleSize.width() / 2, top + sizeOf(UtcAxisLabel(0)).height(),
                               titleSize.width(), titleSize.height())};
    return out;
}

// The chart's time axis draws the line and tick marks; the graph draws its labels and title,
// as the chart's own cut a label to its share of the axis's width ("11/14/20...").
QCategoryAxis* NewTimeAxis(const UtcTimeAxis& time)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(double(time.low), double(time.high));
    for (const UtcTick& tick : time.ticks)
        axis->append(tick.label, double(tick.value));
    axis->setLabelsVisible(false);
    axis->setTitleVisible(false);
    axis->setGridLineVisible(false);
    axis->setLinePenColor(Qt::black);
    return axis;
}

QValueAxis* NewLevelAxis(const GraphSeries& s)
{
    auto* axis = new QValueAxis;
    const auto [low, high] = LevelRange(s);
    axis->setRange(low, high);
    // Levels are relative to full scale, not a measured power.
    axis->setTitleText(QStringLiteral("dB"));
    axis->setTitleFont(AxisFont());
    axis->setTitleBrush(kSignalColour);
    axis->setLabelsFont(AxisFont());
    axis->setLabelsColor(Qt::black);
    axis->setLinePenColor(Qt::black);
    axis->setGridLineColor(kGridColour);
    // Ticks at round levels inside the range, which follows the data with no margin.
    const auto [step, decimals] = RoundStep((high - low) / 6);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(std::ceil(low / step) * step);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
    return axis;
}

// The level axis's title keeps this far in from the picture's left edge.
constexpr double kLevelTitleMargin = 2;

// The chart laid out at one size, ready to be painted.
class LaidOutChart {
public:
    LaidOutChart(const GraphSeries& series, QSize size);
    QImage Paint();
    std::vector<GraphLabel> LevelLabels() const;
    GraphLabel LevelTitle() const;
    const TimeLabels& Times() const { return time_; }

private:
    void LayOut(const GraphSeries& series);

    QSize size_;
    QGraphicsScene scene_;
    QRectF plotArea_;
    TimeLabels time_;
};

LaidOutChart::LaidOutChart(const GraphSeries& series, QSize size) : size_(size)
{
    // A canvas too small for the margins gets a plot area of no size, never a negative one.
    plotArea_ = QRectF(60, 30, std::max(0, size.width() - 120), std::max(0, size.height() - 80));
    LayOut(series);
    // Level labels of many digits push the turned axis title past the picture's left edge:
    // the plot area then starts that much further right, as far as its width allows.
    const GraphLabel title = LevelTitle();
    const double cut = kLevelTitleMargin - title.box.left();
    if (!title.text.isEmpty() && cut > 0 && plotArea_.width() > 0) {
        plotArea_.setLeft(std::min(plotArea_.left() + std::ceil(cut), plotArea_.right()));
        scene_.clear();
        LayOut(series);
    }
    // The lowest level's label can reach down beside the first time label.
    const std::vector<GraphLabel> levels = LevelLabels();
    std::erase_if(time_.labels, [&](const GraphLabel& label) {
        return std::any_of(levels.begin(), levels.end(), [&](const GraphLabel& l) { return l.box.intersects(label.box); });
    });
}

void LaidOutChart::LayOut(const GraphSeries& series)
{
    auto* chart = new QChart;  // the scene owns it
    scene_.addItem(chart);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins({0, 0, 0, 0});
    chart->setGeometry(0, 0, size_.width(), size_.height());
    time_ = LayOutTimeLabels(series, plotArea_, size_);

    QCategoryAxis* x = NewTimeAxis(time_.axis);
    QValueAxis* y = NewLevelAxis(series);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Signal first, so noise is drawn over it where they meet.
    for (QScatterSeries* s : {NewSeries(series, series.signal, kSignalColour),
                              NewSeries(series, series.noise, kNoiseColour)}) {
        if (!s)
            continue;
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart->setPlotArea(plotArea_);
    // Lay the axes out now: the chart would otherwise wait for the event loop.
    chart->layout()->activate();
}

QImage LaidOutChart::Paint()
{
    const QRectF all(0, 0, size_.width(), size_.height());
    QImage picture(size_, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    scene_.render(&painter, all, all);
    // The plot area's border, drawn here: the chart's own plot-area frame does not follow an
    // area that is set by hand.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(kGridColour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plotArea_);

    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(AxisFont());
    painter.setPen(Qt::black);
    for (const GraphLabel& label : time_.labels)
        painter.drawText(label.box, Qt::AlignHCenter | Qt::AlignTop, label.text);
    painter.drawText(time_.title.box, Qt::AlignHCenter | Qt::AlignTop, time_.title.text);
    return picture;
}

std::vector<GraphLabel> LaidOutChart::LevelLabels() const
{
    // The chart's texts left of the plot area, but for the axis title, which stands turned,
    // and the chart's empty title.
    std::vector<GraphLabel> labels;
    for (const QGraphicsItem* item : scene_.items(Qt::AscendingOrder)) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->rotation() != 0 || text->toPlainText().isEmpty())
            continue;
        // Where the text itself stands, inside the document's margin.
        const qreal margin = text->document()->documentMargin();
        const QRectF box = text->sceneBoundingRect().adjusted(margin, margin, -margin, -margin);
        if (box.right() <= plotArea_.left())
            labels.push_back({text->toPlainText(), box});
    }
    std::sort(labels.begin(), labels.end(),
              [](const GraphLabel& a, const GraphLabel& b) { return a.box.top() < b.box.top(); });
    return labels;
}

GraphLabel LaidOutChart::LevelTitle() const
{
    // The one turned text: the time axis's own title is hidden.
    for (const QGraphicsItem* item : scene_.items(Qt::AscendingOrder)) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (text && text->isVisible() && text->rotation() != 0 && !text->toPlainText().isEmpty()) {
            const qreal margin = text->document()->documentMargin();
            return {text->toPlainText(), text->sceneBoundingRect().adjusted(margin, margin, -margin, -margin)};
        }
    }
    return {};
}

} // namespace

QImage RenderGraph(const GraphSeries& series, QSize size)
{
    if (size.width() < 1 || size.height() < 1)
        return {};
    return LaidOutChart(series, size).Paint();
}

GraphLabels GraphAxisLabels(const GraphSeries& series, QSize size)
{
    if (size.width() < 1 || size.height() < 1)
        return {};
    const LaidOutChart chart(series, size);
    return {AxisFont(), chart.LevelLabels(), chart.LevelTitle(), chart.Times().labels, chart.Times().title,
            chart.Times().axis};
}
