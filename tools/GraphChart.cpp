#include "tools/GraphChart.h"

#include "tools/UtcTimeAxis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QScatterSeries>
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

// Null when the series is empty; nothing is added for a line without a time.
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
    for (size_t k = 0; k < levels.size() && k < s.times.size(); ++k)
        if (s.times[k])
            points.append(QPointF(double(*s.times[k]), levels[k]));
    series->replace(points);
    return series;
}

// The levels' range with no margin; a single level or none still gives a range.
std::pair<double, double> LevelRange(const GraphSeries& s)
{
    double low = INFINITY, high = -INFINITY;
    for (const auto* levels : {&s.signal, &s.noise})
        for (size_t k = 0; k < levels->size() && k < s.times.size(); ++k)
            if (s.times[k]) {
                low = std::min(low, (*levels)[k]);
                high = std::max(high, (*levels)[k]);
            }
    if (low > high)
        return {0, 1};
    if (low == high)
        return {low - 1, high + 1};
    return {low, high};
}

// 1, 2 or 5 times a power of ten, at least the given step.
double RoundStep(double atLeast)
{
    const double decade = std::pow(10.0, std::floor(std::log10(atLeast)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * decade >= atLeast)
            return m * decade;
    return 10 * decade;
}

QCategoryAxis* NewTimeAxis(const GraphSeries& s)
{
    const UtcTimeAxis time = MakeUtcTimeAxis(s.times);
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(double(time.low), double(time.high));
    for (const UtcTick& tick : time.ticks)
        axis->append(QString(tick.label).replace(u'\n', QStringLiteral("<br>")), double(tick.value));
    axis->setTitleText(QStringLiteral("UTC"));
    axis->setTitleFont(AxisFont());
    axis->setLabelsFont(AxisFont());
    axis->setGridLineVisible(false);
    axis->setLinePenColor(Qt::black);
    axis->setLabelsColor(Qt::black);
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
    const double step = RoundStep((high - low) / 6);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(std::ceil(low / step) * step);
    axis->setTickInterval(step);
    axis->setLabelFormat(step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    return axis;
}

} // namespace

QImage RenderGraph(const GraphSeries& series, QSize size)
{
    if (size.width() < 1 || size.height() < 1)
        return {};
    QGraphicsScene scene;
    auto* chart = new QChart;  // the scene owns it
    scene.addItem(chart);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins({0, 0, 0, 0});
    chart->setGeometry(0, 0, size.width(), size.height());

    QCategoryAxis* x = NewTimeAxis(series);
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
    // A canvas too small for the margins gets a plot area of no size, never a negative one.
    const QRectF plotArea(60, 30, std::max(0, size.width() - 120), std::max(0, size.height() - 80));
    chart->setPlotArea(plotArea);
    // Lay the axes out now: the chart would otherwise wait for the event loop.
    chart->layout()->activate();

    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, size.width(), size.height()), QRectF(0, 0, size.width(), size.height()));
    // The plot area's border, drawn here: the chart's own plot-area frame does not follow an
    // area that is set by hand.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(kGridColour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plotArea);
    return picture;
}
