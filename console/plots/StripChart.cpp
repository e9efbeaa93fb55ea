#include "StripChart.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace plots {

namespace {

// Every chart of a window leaves the same room for its value labels and its
// legend, so that the time axes of stacked charts line up.
constexpr int ValueAxisRoom = 64;
constexpr int LegendWidth = 132;
constexpr int LastTickLabelRoom = 12;
constexpr QSize SwatchSize(12, 12);

// A short thick line in the series' colour, as the curve looks.
QIcon Swatch(const QColor& colour)
{
    QPixmap swatch(SwatchSize);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.fillRect(QRect(0, SwatchSize.height() / 2 - 1, SwatchSize.width(), 3), colour);
    return QIcon(swatch);
}

// The library's plot, drawn straight onto the window when Qt paints it. The
// library would draw it into a paint buffer of its own at each redraw and then
// blend that buffer onto the window; a strip chart scrolls with every redraw,
// so the buffer is never shown twice and the blend is pure cost (as much as
// the curves themselves).
class DirectlyPaintedPlot : public QCustomPlot {
public:
    DirectlyPaintedPlot(QWidget* parent, std::function<void()> painted)
        : QCustomPlot(parent), painted_(std::move(painted))
    {
        setAttribute(Qt::WA_OpaquePaintEvent); // the white background covers it all
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QCPPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        draw(&painter);
        painted_();
    }

private:
    std::function<void()> painted_;
};

} // namespace

StripChart::StripChart(QWidget* parent)
    : QWidget(parent), plot_(new DirectlyPaintedPlot(this, [this] { ++redraws_; })), legend_(new QGridLayout)
{
    auto* legendColumn = new QWidget(this);
    legendColumn->setFixedWidth(LegendWidth);
    legendColumn->setAutoFillBackground(true); // white, as the curves' background
    QPalette white = legendColumn->palette();
    white.setColor(QPalette::Window, Qt::white);
    legendColumn->setPalette(white);
    auto* legendLayout = new QVBoxLayout(legendColumn);
    legendLayout->setContentsMargins(4, 4, 0, 0);
    legend_->setSpacing(0);
    legend_->setHorizontalSpacing(2);
    legendLayout->addLayout(legend_);
    legendLayout->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(plot_, 1);
    layout->addWidget(legendColumn);

    // Many samples a second: plain one-pixel lines, no antialiasing, and the
    // library's own legend left out. Curves go to the paint engine as one
    // polyline each: the library's "fast polylines" hint, which hands it every
    // segment as a line of its own, costs several times as much for thin lines.
    // The library's own redraws (a drag, a zoom, a resize) still go through its
    // paint buffer first: one buffer, as the overlay layer would add a second,
    // always empty.
    plot_->setAntialiasedElements(QCP::aeNone);
    plot_->setNotAntialiasedElements(QCP::aeAll);
    plot_->setPlottingHints(QCP::phCacheLabels);
    plot_->setNoAntialiasingOnDrag(true);
    plot_->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    plot_->setAutoAddPlottableToLegend(false);
    plot_->legend->setVisible(false);

    // The library lays out the top and right axes at every redraw, hidden as
    // they are, and works out their tick labels: three axes' labels for the
    // one axis a chart shows labels on.
    for (QCPAxis* hidden : {plot_->xAxis2, plot_->yAxis2}) {
        hidden->setTicks(false);
        hidden->setTickLabels(false);
    }

    QCPAxisRect* rect = plot_->axisRect();
    rect->setAutoMargins(QCP::msTop | QCP::msBottom);
    rect->setMargins(QMargins(ValueAxisRoom, 0, LastTickLabelRoom, 0));
    rect->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    rect->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    plot_->xAxis->setRange(0, 10);
    plot_->yAxis->setRange(-1, 1);

    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) {
                if (!settingRange_)
                    emit timeRangeMoved(range.lower, range.upper);
            });
}

StripChart::~StripChart() = default;

QCPGraph* StripChart::graph(int series) const { return plot_->graph(series); }

int StripChart::addSeries(const QString& name, const QColor& colour)
{
    QCPGraph* curve = plot_->addGraph();
    curve->setName(name);
    curve->setPen(QPen(colour, 1));
    curve->setAdaptiveSampling(true);
    const int series = plot_->graphCount() - 1;

    auto* entry = new QCheckBox(name, this);
    entry->setObjectName(QStringLiteral("legend ") + name);
    entry->setChecked(true);
    entry->setIcon(Swatch(colour));
    entry->setIconSize(SwatchSize);
    entry->setToolTip(QStringLiteral("Show or hide %1").arg(name));
    connect(entry, &QCheckBox::toggled, this, [this, series, curve](bool visible) {
        if (curve->visible() == visible)
            return;
        curve->setVisible(visible);
        requestRedraw();
        emit seriesToggled(series, visible);
    });
    legendEntries_.push_back(entry);
    placeLegendEntries();
    return series;
}

// One column for up to six entries (the RC channels, whose names are long),
// two for more (the eight motors, whose names are short), so that all fit the
// height of a strip.
void StripChart::placeLegendEntries()
{
    const int columns = legendEntries_.size() > 6 ? 2 : 1;
    const int rows = int(legendEntries_.size() + columns - 1) / columns;
    for (QAbstractButton* entry : legendEntries_)
        legend_->removeWidget(entry);
    for (std::size_t i = 0; i < legendEntries_.size(); ++i)
        legend_->addWidget(legendEntries_[i], int(i) % rows, int(i) / rows);
}

void StripChart::removeAllSeries()
{
    plot_->clearGraphs();
    for (QAbstractButton* entry : legendEntries_)
        delete entry;
    legendEntries_.clear();
}

int StripChart::seriesCount() const { return plot_->graphCount(); }

QString StripChart::seriesName(int series) const { return graph(series)->name(); }

void StripChart::setSeriesVisible(int series, bool visible)
{
    graph(series)->setVisible(visible);
    QSignalBlocker quiet(legendEntries_[std::size_t(series)]);
    legendEntries_[std::size_t(series)]->setChecked(visible);
}

bool StripChart::seriesVisible(int series) const { return graph(series)->visible(); }

QAbstractButton* StripChart::legendEntry(int series) const { return legendEntries_[std::size_t(series)]; }

void StripChart::appendSamples(int series, std::span<const double> times, std::span<const double> values)
{
    QVector<QCPGraphData> samples(qsizetype(times.size()));
    for (std::size_t i = 0; i < times.size(); ++i)
        samples[qsizetype(i)] = QCPGraphData(times[i], values[i]);
    graph(series)->data()->add(samples, true);
}

void StripChart::dropSamplesBefore(double time)
{
    for (int i = 0; i < seriesCount(); ++i)
        graph(i)->data()->removeBefore(time);
}

void StripChart::clearSamples()
{
    for (int i = 0; i < seriesCount(); ++i)
        graph(i)->data()->clear();
}

int StripChart::sampleCount(int series) const { return graph(series)->dataCount(); }

std::pair<double, double> StripChart::lastSample(int series) const
{
    const auto last = graph(series)->data()->constEnd() - 1;
    return {last->key, last->value};
}

void StripChart::setTimeRange(double from, double to)
{
    settingRange_ = true;
    plot_->xAxis->setRange(from, to);
    settingRange_ = false;
}

std::pair<double, double> StripChart::timeRange() const
{
    return {plot_->xAxis->range().lower, plot_->xAxis->range().upper};
}

void StripChart::setValueRange(double low, double high) { plot_->yAxis->setRange(low, high); }

std::pair<double, double> StripChart::valueRange() const
{
    return {plot_->yAxis->range().lower, plot_->yAxis->range().upper};
}

bool StripChart::fitValueRange(double from, double to)
{
    bool any = false;
    QCPRange fitted;
    for (int i = 0; i < seriesCount(); ++i) {
        if (!seriesVisible(i))
            continue;
        bool found = false;
        const QCPRange range = graph(i)->getValueRange(found, QCP::sdBoth, QCPRange(from, to));
        if (!found)
            continue;
        if (!any)
            fitted = range;
        else
            fitted.expand(range);
        any = true;
    }
    if (!any)
        return false;
    // A flat line sits in the middle of a band one unit high.
    const double room = fitted.size() > 0 ? fitted.size() * 0.05 : 0.5;
    plot_->yAxis->setRange(fitted.lower - room, fitted.upper + room);
    return true;
}

void StripChart::setValueAxisLabel(const QString& label) { plot_->yAxis->setLabel(label); }

void StripChart::setTimeAxisLabel(const QString& label) { plot_->xAxis->setLabel(label); }

void StripChart::setTimeLabelsShown(bool shown) { plot_->xAxis->setTickLabels(shown); }

void StripChart::setMouseNavigation(bool on)
{
    plot_->setInteraction(QCP::iRangeDrag, on);
    plot_->setInteraction(QCP::iRangeZoom, on);
}

void StripChart::requestRedraw() { plot_->update(); }

QImage StripChart::picture() { return grab().toImage(); }

} // namespace plots
