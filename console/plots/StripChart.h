#pragma once
// One strip of the plots window: curves of values over time with a legend that
// switches each curve on and off. The plotting library stays behind this class
// (only StripChart.cpp includes it), so it could be swapped for another.
//
// The legend is a column of check boxes beside the curves rather than drawn
// into them: it is painted only when it changes, not with every scroll of the
// curves, and it can be used from the keyboard and read by a screen reader.
//
// A chart holds its own copy of the samples it draws; its owner appends new
// ones and drops old ones, and asks for a redraw, which happens on a later pass
// of the event loop, merged with any other asked for meanwhile.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <span>
#include <vector>
#include <utility>

class QAbstractButton;
class QCustomPlot;
class QCPGraph;
class QGridLayout;

namespace plots {

class StripChart : public QWidget {
    Q_OBJECT
public:
    explicit StripChart(QWidget* parent = nullptr);
    ~StripChart() override;

    // --- series ---
    int addSeries(const QString& name, const QColor& colour);
    void removeAllSeries();
    int seriesCount() const;
    QString seriesName(int series) const;
    void setSeriesVisible(int series, bool visible);
    bool seriesVisible(int series) const;
    // The series' entry in the legend: checked while the series is shown.
    QAbstractButton* legendEntry(int series) const;

    // --- samples (times in order, after those already held) ---
    void appendSamples(int series, std::span<const double> times, std::span<const double> values);
    void dropSamplesBefore(double time);
    void clearSamples();
    int sampleCount(int series) const;
    // The time and value of the series' newest sample (the series must hold one).
    std::pair<double, double> lastSample(int series) const;

    // --- axes ---
    void setTimeRange(double from, double to);
    std::pair<double, double> timeRange() const;
    void setValueRange(double low, double high);
    std::pair<double, double> valueRange() const;
    // Fits the value axis to the shown series between the two times, with a
    // little room above and below. Returns false when there was nothing to fit.
    bool fitValueRange(double from, double to);
    void setValueAxisLabel(const QString& label);
    void setTimeAxisLabel(const QString& label);
    // The time axis's numbers; stacked charts show them under the lowest only.
    void setTimeLabelsShown(bool shown);

    // With navigation on, the mouse drags and the wheel zooms both axes.
    void setMouseNavigation(bool on);

    // Draws the chart again on a later pass of the event loop.
    void requestRedraw();
    // Counts the redraws done, for tests and benchmarks.
    int redrawCount() const { return redraws_; }
    // The chart drawn at its current size.
    QImage picture();

signals:
    // The user clicked a series' legend entry, which switched it to `visible`.
    void seriesToggled(int series, bool visible);
    // The user dragged or zoomed the time axis.
    void timeRangeMoved(double from, double to);

private:
    QCPGraph* graph(int series) const;
    void placeLegendEntries();

    QCustomPlot* plot_;
    QGridLayout* legend_;
    std::vector<QAbstractButton*> legendEntries_;
    int redraws_ = 0;
    bool settingRange_ = false;
};

} // namespace plots
