#pragma once
// One plot of the plots window with its controls: the plot's name (or, for the
// fifth plot, the choice of what it shows), automatic or fixed value range, and
// the chart. The row copies into its chart the samples that came since it last
// looked, and keeps which series the user switched off.
#include "PlotBuffers.h"
#include "PlotCatalogue.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace plots {

class StripChart;

class PlotRow : public QWidget {
    Q_OBJECT
public:
    // One choice makes a fixed plot with its name as title; more make a choice list.
    PlotRow(std::span<const Group> choices, QWidget* parent = nullptr);

    Group group() const { return group_; }
    void setGroup(Group group);
    StripChart* chart() const { return chart_; }
    QComboBox* choice() const { return choice_; }
    QCheckBox* autoRange() const { return autoRange_; }
    QDoubleSpinBox* rangeLow() const { return low_; }
    QDoubleSpinBox* rangeHigh() const { return high_; }

    // Copies the samples that came since the last call into the chart, forgets
    // those before `from` and shows the times from `from` to `to`.
    void follow(const PlotBuffers& buffers, double from, double to);
    // The same, starting over from what the buffers hold.
    void refill(const PlotBuffers& buffers, double from, double to);
    // Empties the chart.
    void clear();

signals:
    // The user chose another quantity for the fifth plot.
    void groupChosen();

private:
    void buildSeries();
    void applyValueRange(double from, double to);
    void onAutoRangeToggled(bool on);

    std::vector<Group> choices_;
    Group group_;
    QLabel* title_ = nullptr;
    QComboBox* choice_ = nullptr;
    QCheckBox* autoRange_;
    QDoubleSpinBox* low_;
    QDoubleSpinBox* high_;
    StripChart* chart_;
    // For each series of the group shown: the ring's pushed() when last copied.
    std::vector<std::uint64_t> copied_;
    // Which series of each group the user switched off; kept across choices.
    std::array<std::vector<bool>, kGroupCount> hidden_;
    // Scratch space for copying, kept to spare an allocation per redraw.
    std::vector<double> times_, values_;
};

} // namespace plots
