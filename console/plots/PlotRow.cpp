/*
 * Builds one plot row from a fixed-width control column and a StripChart, and feeds the chart
 * incrementally from the shared sample rings. buildSeries makes one chart series per SeriesInfo of
 * the current group and zeroes copied_, the per-series mark of how far its ring has been read.
 * follow appends only the rows after that mark that fall no more than a second before the range
 * start. hidden_ keeps each group's visibility toggles across changes of group.
 */
#include "PlotRow.h"

#include "StripChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace plots {

namespace {

// Every row's control column has this width, so all the charts start at the same x and the shared
// time axis lines up.
constexpr int ControlsWidth = 150;

// Samples just before the time range are kept, so a curve enters from the edge.
constexpr double KeptBeforeRange = 1.0;

// While the range is automatic, the boxes say so instead of showing a number.
QDoubleSpinBox* RangeBox(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(-1e6, 1e6);
    box->setDecimals(2);
    box->setSpecialValueText(QStringLiteral("auto"));
    box->setValue(box->minimum());
    box->setEnabled(false);
    // Without keyboard tracking, valueChanged waits for Enter or loss of focus, so a half-typed
    // number never sets the range.
    box->setKeyboardTracking(false);
    return box;
}

QString ObjectNameOf(Group group)
{
    static const char* const names[kGroupCount] = {"attitude", "gyro", "accelerometer", "magnetometer",
                                                   "altitude", "battery", "channels", "motors"};
    return QString::fromLatin1(names[static_cast<std::size_t>(group)]);
}

} // namespace

// choices has to be non-empty, because the first one is shown at start.
PlotRow::PlotRow(std::span<const Group> choices, QWidget* parent)
    : QWidget(parent), choices_(choices.begin(), choices.end()), group_(choices.front())
{
    // Sized for every group, not just the choices, because it is indexed by group number.
    for (std::size_t g = 0; g < kGroupCount; ++g)
        hidden_[g].assign(InfoOf(Group(g)).series.size(), false);

    auto* controls = new QWidget(this);
    controls->setFixedWidth(ControlsWidth);
    auto* controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(4, 4, 4, 4);
    if (choices_.size() == 1) {
        title_ = new QLabel(QString::fromUtf8(InfoOf(group_).title), controls);
        QFont bold = title_->font();
        bold.setBold(true);
        title_->setFont(bold);
        controlsLayout->addWidget(title_);
        setObjectName(ObjectNameOf(group_) + QStringLiteral("Row"));
    } else {
        choice_ = new QComboBox(controls);
        choice_->setObjectName(QStringLiteral("fifthPlotChoice"));
        for (const Group g : choices_)
            choice_->addItem(QString::fromUtf8(InfoOf(g).title));
        controlsLayout->addWidget(choice_);
        setObjectName(QStringLiteral("fifthRow"));
        // Connected after the items are added, so filling the list does not fire it. Index -1 and
        // the group already shown are ignored, and setGroup blocks this signal, so only a choice
        // by the user emits groupChosen.
        connect(choice_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0 && choices_[std::size_t(index)] != group_) {
                setGroup(choices_[std::size_t(index)]);
                emit groupChosen();
            }
        });
    }
    autoRange_ = new QCheckBox(QStringLiteral("Auto Y range"), controls);
    autoRange_->setChecked(true);
    controlsLayout->addWidget(autoRange_);
    auto* range = new QFormLayout;
    range->setContentsMargins(0, 0, 0, 0);
    low_ = RangeBox(controls);
    high_ = RangeBox(controls);
    range->addRow(QStringLiteral("Max"), high_);
    range->addRow(QStringLiteral("Min"), low_);
    controlsLayout->addLayout(range);
    controlsLayout->addStretch(1);

    chart_ = new StripChart(this);
    chart_->setObjectName(ObjectNameOf(group_) + QStringLiteral("Chart"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controls);
    layout->addWidget(chart_, 1);

    connect(autoRange_, &QCheckBox::toggled, this, &PlotRow::onAutoRangeToggled);
    auto fixedRangeEdited = [this] {
        // An edit applies only while the range is fixed and Min is below Max; otherwise the chart
        // keeps its previous range.
        if (!autoRange_->isChecked() && low_->value() < high_->value()) {
            chart_->setValueRange(low_->value(), high_->value());
            chart_->requestRedraw();
        }
    };
    connect(low_, &QDoubleSpinBox::valueChanged, this, fixedRangeEdited);
    connect(high_, &QDoubleSpinBox::valueChanged, this, fixedRangeEdited);
    // Stored under the group shown at that moment, so switching the fifth plot away and back keeps
    // the series the user hid.
    connect(chart_, &StripChart::seriesToggled, this,
            [this](int series, bool visible) { hidden_[std::size_t(group_)][std::size_t(series)] = !visible; });

    buildSeries();
}

void PlotRow::setGroup(Group group)
{
    group_ = group;
    if (choice_) {
        const auto at = std::find(choices_.begin(), choices_.end(), group);
        // Blocked so that moving the list to match does not run the choice handler and report a
        // user choice.
        QSignalBlocker quiet(choice_);
        choice_->setCurrentIndex(int(at - choices_.begin()));
    }
    buildSeries();
}

void PlotRow::buildSeries()
{
    const GroupInfo& info = InfoOf(group_);
    chart_->removeAllSeries();
    for (std::size_t i = 0; i < info.series.size(); ++i) {
        chart_->addSeries(QString::fromUtf8(info.series[i].name), SeriesColour(i));
        chart_->setSeriesVisible(int(i), !hidden_[std::size_t(group_)][i]);
    }
    chart_->setValueAxisLabel(QString::fromUtf8(info.axisLabel));
    // Zeroed marks make the next follow read each ring from the start of the time range rather
    // than from a mark left by the previous group.
    copied_.assign(info.series.size(), 0);
}

void PlotRow::follow(const PlotBuffers& buffers, double from, double to)
{
    const GroupInfo& info = InfoOf(group_);
    for (std::size_t i = 0; i < info.series.size(); ++i) {
        const SeriesInfo& series = info.series[i];
        const SampleRing& ring = buffers.ring(series.source);
        // Example: a ring of 1000 rows after 5000 pushes has dropped 4000; with a mark of 4990,
        // indexAfter gives 990, so rows 990 to 999 are new. firstAtOrAfter stops a fresh or
        // refilled series from reaching back further than a second before from.
        const std::size_t first = std::max(ring.indexAfter(copied_[i]), ring.firstAtOrAfter(from - KeptBeforeRange));
        times_.clear();
        values_.clear();
        for (std::size_t row = first; row < ring.size(); ++row) {
            times_.push_back(ring.time(row));
            values_.push_back(ring.value(row, series.channel));
        }
        chart_->appendSamples(int(i), times_, values_);
        // Recorded after copying, so the next call starts at the first row pushed after these.
        copied_[i] = ring.pushed();
    }
    chart_->dropSamplesBefore(from - KeptBeforeRange);
    chart_->setTimeRange(from, to);
    applyValueRange(from, to);
    chart_->requestRedraw();
}

void PlotRow::refill(const PlotBuffers& buffers, double from, double to)
{
    clear();
    follow(buffers, from, to);
}

void PlotRow::clear()
{
    chart_->clearSamples();
    // Keeps one mark per series of the current group, all zero, so the next follow starts over.
    copied_.assign(copied_.size(), 0);
}

void PlotRow::applyValueRange(double from, double to)
{
    if (autoRange_->isChecked())
        chart_->fitValueRange(from, to);
    else if (low_->value() < high_->value())
        chart_->setValueRange(low_->value(), high_->value());
}

// Fixing the range starts from the range shown, so switching auto off freezes
// the scale where it is.
void PlotRow::onAutoRangeToggled(bool on)
{
    low_->setEnabled(!on);
    high_->setEnabled(!on);
    // Blocked so the values written here do not pass through the range-edited handler.
    QSignalBlocker quietLow(low_), quietHigh(high_);
    if (!on) {
        const auto [low, high] = chart_->valueRange();
        low_->setValue(low);
        high_->setValue(high);
    } else {
        // Both go back to the minimum, which shows "auto" again; the fit then uses the time range
        // the chart already shows.
        low_->setValue(low_->minimum());
        high_->setValue(high_->minimum());
        const auto [from, to] = chart_->timeRange();
        chart_->fitValueRange(from, to);
    }
    chart_->requestRedraw();
}

} // namespace plots
