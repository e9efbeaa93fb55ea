#include "StripChart.h"

#include <qcustomplot.h>

#include <QVBoxLayout>

#include <algorithm>

namespace plots {

namespace {

// Every chart of a window leaves the same room for its value labels and its
// legend, so that the time axes of stacked charts line up.
constexpr int ValueAxisRoom = 64;
constexpr int LegendWidth = 92;

const QColor HiddenSeriesText(150, 150, 150);

} // namespace

StripChart::StripChart(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);

    // Many samples a second: plain lines, no antialiasing, no redraws of their own.
    plot_->setAntialiasedElements(QCP::aeNone);
    plot_->setNotAntialiasedElements(QCP::aeAll);
    plot_->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    plot_->setNoAntialiasingOnDrag(true);

    QCPAxisRect* rect = plot_->axisRect();
    rect->setAutoMargins(QCP::msTop | QCP::msBottom);
    rect->setMargins(QMargins(ValueAxisRoom, 0, 6, 0));
    rect->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    rect->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    plot_->xAxis->setRange(0, 10);
    plot_->yAxis->setRange(-1, 1);

    // The legend in a column of its own right of the curves, where it hides none,
    // its entries packed at the top over an empty cell that takes the rest.
    rect->insetLayout()->take(plot_->legend);
    auto* side = new QCPLayoutGrid;
    plot_->plotLayout()->addElement(0, 1, side);
    plot_->plotLayout()->setColumnStretchFactor(1, 0.001);
    side->addElement(0, 0, plot_->legend);
    side->addElement(1, 0, new QCPLayoutElement(plot_));
    side->setRowStretchFactor(0, 0.001);
    side->setMinimumSize(LegendWidth, 0);
    side->setMaximumSize(LegendWidth, QWIDGETSIZE_MAX);
    plot_->legend->setBorderPen(Qt::NoPen);
    plot_->legend->setBrush(Qt::NoBrush);
    plot_->legend->setRowSpacing(0);
    plot_->legend->setVisible(true);

    connect(plot_, &QCustomPlot::legendClick, this,
            [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
                auto* entry = qobject_cast<QCPPlottableLegendItem*>(item);
                if (!entry)
                    return;
                for (int i = 0; i < seriesCount(); ++i)
                    if (graph(i) == entry->plottable()) {
                        setSeriesVisible(i, !seriesVisible(i));
                        requestRedraw();
                        emit seriesToggled(i, seriesVisible(i));
                    }
            });
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) {
                if (!settingRange_)
                    emit timeRangeMoved(range.lower, range.upper);
            });
    connect(plot_, &QCustomPlot::afterReplot, this, [this] { ++redraws_; });
}

StripChart::~StripChart() = default;

QCPGraph* StripChart::graph(int series) const { return plot_->graph(series); }

int StripChart::addSeries(const QString& name, const QColor& colour)
{
    QCPGraph* graph = plot_->addGraph();
    graph->setName(name);
    graph->setPen(QPen(colour, 1));
    graph->setAdaptiveSampling(true);
    return plot_->graphCount() - 1;
}

void StripChart::removeAllSeries() { plot_->clearGraphs(); }

int StripChart::seriesCount() const { return plot_->graphCount(); }

QString StripChart::seriesName(int series) const { return graph(series)->name(); }

void StripChart::setSeriesVisible(int series, bool visible)
{
    graph(series)->setVisible(visible);
    if (QCPPlottableLegendItem* entry = plot_->legend->itemWithPlottable(graph(series)))
        entry->setTextColor(visible ? Qt::black : HiddenSeriesText);
}

bool StripChart::seriesVisible(int series) const { return graph(series)->visible(); }

QPoint StripChart::legendEntryCentre(int series) const
{
    QCPPlottableLegendItem* entry = plot_->legend->itemWithPlottable(graph(series));
    return entry ? plot_->mapTo(this, entry->outerRect().center()) : QPoint();
}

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

void StripChart::setMouseNavigation(bool on)
{
    plot_->setInteraction(QCP::iRangeDrag, on);
    plot_->setInteraction(QCP::iRangeZoom, on);
}

void StripChart::requestRedraw() { plot_->replot(QCustomPlot::rpQueuedReplot); }

QImage StripChart::picture() { return plot_->toPixmap(plot_->width(), plot_->height()).toImage(); }

} // namespace plots
