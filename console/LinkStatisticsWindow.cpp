/*
 * A separate window listing per-type and total frame rates, the byte rate, discarded bytes, the
 * time since the last frame and the link losses. A timer that runs only while the window is shown
 * samples the link's statistics into the window's own LinkActivity and rewrites every label. Rates
 * are sampled on the link's clock; the time since the last frame uses the clock the caller passes
 * as now_, so it can match the clock of lastFrameUs.
 */
#include "LinkStatisticsWindow.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace console {

namespace {

// Formatted with the user's locale and one decimal, e.g. "12.5 /s".
QString Rate(double perSecond) { return QLocale().toString(perSecond, 'f', 1) + QStringLiteral(" /s"); }

QLabel* Value(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a five-digit rate with one decimal, so the fixed-size window keeps its width as
    // digits change.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00000.0 /s")));
    return label;
}

} // namespace

// Index i names the counter frames[i], type 0xA0 + i, so this order must match the counters'
// order.
const std::array<const char*, 13>& FrameTypeNames()
{
    static const std::array<const char*, 13> names{
        "0xA0 attitude",      "0xA1 gyro",          "0xA2 channels 1\u20133",  "0xA3 channels 4\u20136",
        "0xA4 gains, version", "0xA5 battery, heading", "0xA6 altitude",       "0xA7 position",
        "0xA8 magnetometer",  "0xA9 accelerometer", "0xAA receiver, motors 1\u20132", "0xAB limits",
        "0xAC motors 3\u20138",
    };
    return names;
}

LinkStatisticsWindow::LinkStatisticsWindow(const ConsoleLink& link, std::function<std::int64_t()> now, QWidget* parent)
    : QWidget(parent, Qt::Window), link_(link), now_(std::move(now)), refresh_(new QTimer(this))
{
    setObjectName(QStringLiteral("LinkStatisticsWindow"));
    setWindowTitle(QStringLiteral("Link Statistics"));
    auto* form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignLeft);
    // One row per frame type, each label named TypeRate0 … TypeRate12 after its index.
    for (std::size_t i = 0; i < TypeRates.size(); ++i) {
        TypeRates[i] = Value(this, QStringLiteral("TypeRate%1").arg(i));
        form->addRow(QString::fromUtf8(FrameTypeNames()[i]), TypeRates[i]);
    }
    FrameRate = Value(this, QStringLiteral("FrameRate"));
    form->addRow(QStringLiteral("All frames"), FrameRate);
    ByteRate = Value(this, QStringLiteral("ByteRate"));
    form->addRow(QStringLiteral("Bytes"), ByteRate);
    Discarded = Value(this, QStringLiteral("Discarded"));
    form->addRow(QStringLiteral("Bytes discarded looking for frames"), Discarded);
    SinceLastFrame = Value(this, QStringLiteral("SinceLastFrame"));
    form->addRow(QStringLiteral("Time since the last frame"), SinceLastFrame);
    LinkLosses = Value(this, QStringLiteral("LinkLosses"));
    form->addRow(QStringLiteral("Link losses since Connect"), LinkLosses);
    // The window takes its layout's size and cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    refresh_->setInterval(RefreshIntervalMs);
    connect(refresh_, &QTimer::timeout, this, [this] { Refresh(); });
}

void LinkStatisticsWindow::Refresh()
{
    const LinkStatistics& counts = link_.Statistics();
    // Each refresh adds a sample, so the rates cover about the last second of refreshes.
    activity_.Sample(ConsoleLink::NowUs(), counts);
    for (std::size_t i = 0; i < TypeRates.size(); ++i)
        TypeRates[i]->setText(Rate(activity_.FramesPerSecond(i)));
    FrameRate->setText(Rate(activity_.FramesPerSecond()));
    ByteRate->setText(Rate(activity_.BytesPerSecond()));
    Discarded->setText(QLocale().toString(qulonglong(counts.discardedBytes)));
    // -1 means no frame has arrived yet, shown as a dash.
    if (counts.lastFrameUs < 0)
        SinceLastFrame->setText(QStringLiteral("\u2014"));
    else
        SinceLastFrame->setText(
            QLocale().toString(std::max<std::int64_t>(0, now_() - counts.lastFrameUs) / 1e6, 'f', 1) + QStringLiteral(" s"));
    LinkLosses->setText(QString::number(counts.linkLosses));
}

void LinkStatisticsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Samples from before the window was hidden would stretch the rate span over the hidden time.
    activity_.Reset();
    // Filling the labels at once keeps them from staying empty until the first tick.
    Refresh();
    refresh_->start();
}

void LinkStatisticsWindow::hideEvent(QHideEvent* event)
{
    // While hidden nothing is sampled.
    refresh_->stop();
    QWidget::hideEvent(event);
}

} // namespace console
