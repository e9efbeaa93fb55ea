#include "WidgetsRange.h"

#include "Application.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdlib>

namespace platform {

TSlider::TSlider(QWidget* parent, const QString& name, const QRect& geometry, int min, int max,
                 int position)
    : QSlider(Qt::Horizontal, parent), TFieldPainted(this)
{
    setObjectName(name);
    setGeometry(geometry);
    setRange(min, max);
    setSingleStep(1);
    setPageStep(std::max(1, (max - min) / 10));
    position_ = std::clamp(position, min, max);
    setValue(position_);
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (settingFromCode_)
            return;
        position_ = value;
        RunGuarded([this] { Raise(OnChange, this); });
    });
}

void TSlider::SetPosition(int position)
{
    const int clamped = std::clamp(position, minimum(), maximum());
    if (clamped == position_)
        return;
    position_ = clamped;
    // Any paint still waiting draws the newest position; with none waiting, the
    // pixels already show a handle at the place this position puts it.
    if (HandleOffset(ShownPosition()) != paintedHandleOffset_)
        Repaint();
    SyncQtValueLater();
    Raise(OnChange, this);
}

void TSlider::SyncQtValue()
{
    if (value() == position_)
        return;
    settingFromCode_ = true;
    setValue(position_);
    settingFromCode_ = false;
}

void TSlider::mousePressEvent(QMouseEvent* event)
{
    SyncQtValue();
    QSlider::mousePressEvent(event);
}

void TSlider::keyPressEvent(QKeyEvent* event)
{
    SyncQtValue();
    QSlider::keyPressEvent(event);
}

#if QT_CONFIG(wheelevent)
void TSlider::wheelEvent(QWheelEvent* event)
{
    SyncQtValue();
    QSlider::wheelEvent(event);
}
#endif

void TSlider::sliderChange(SliderChange change)
{
    // Qt's value catches up with the position shown, or the user moves the
    // handle: only a move to other pixels needs a paint.
    if (change == SliderValueChange && HandleOffset(sliderPosition()) == paintedHandleOffset_)
        return;
    if (change == SliderRangeChange || change == SliderOrientationChange)
        handleTravel_ = -1;
    QSlider::sliderChange(change);
}

void TSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintWhole(painter);
    paintedHandleOffset_ = HandleOffset(ShownPosition());
}

// As QSlider paints itself, at the position shown.
void TSlider::PaintWhole(QPainter& painter) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = ShownPosition();
    option.sliderValue = ShownPosition();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void TSlider::resizeEvent(QResizeEvent* event)
{
    handleTravel_ = -1;
    QSlider::resizeEvent(event);
}

void TSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        handleTravel_ = -1;
    QSlider::changeEvent(event);
}

// The style places the handle at sliderPositionFromValue over the pixels the
// handle can travel, which its places at the two ends give. Asking the style
// for the handle of every value would cost more than the paint it saves: a
// style option made afresh, with the font, palette and state of the slider.
int TSlider::HandleOffset(int value) const
{
    if (handleTravel_ < 0) {
        const QRect atMin = HandleRectAt(minimum());
        const QRect atMax = HandleRectAt(maximum());
        handleTravel_ = std::abs(orientation() == Qt::Horizontal ? atMax.x() - atMin.x() : atMax.y() - atMin.y());
    }
    return QStyle::sliderPositionFromValue(minimum(), maximum(), value, handleTravel_);
}

QRect TSlider::HandleRectAt(int value) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = value;
    option.sliderValue = value;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

TGauge::TGauge(QWidget* parent, const QString& name, const QRect& geometry, int min, int max,
               int progress)
    : QProgressBar(parent), TFieldPainted(this)
{
    setObjectName(name);
    setGeometry(geometry);
    setTextVisible(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setRange(min, max);
    progress_ = std::clamp(progress, min, max);
    setValue(progress_);
}

void TGauge::SetProgress(int progress)
{
    const int clamped = std::clamp(progress, minimum(), maximum());
    if (clamped == progress_)
        return;
    progress_ = clamped;
    Repaint();
    SyncQtValueLater();
}

// QProgressBar::setValue repaints at once rather than scheduling a paint, and a
// synchronous repaint of one control paints every part of the window that is
// waiting for its repaint. The gauge has painted the value already, so the bar
// takes it with updates held off. (Held off by the attribute alone:
// re-enabling through setUpdatesEnabled would ask Qt to repaint the gauge
// itself, which the field painter covers.)
void TGauge::SyncQtValue()
{
    if (value() == progress_)
        return;
    const bool heldOff = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setValue(progress_);
    setAttribute(Qt::WA_UpdatesDisabled, heldOff);
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintWhole(painter);
}

// A flat bar in the highlight colour on the field background. The gauges move
// with every channel frame; the look's own bar (gradients, rounded ends) costs
// several times as much to paint, and needs its parent painted behind it.
void TGauge::PaintWhole(QPainter& painter) const
{
    // The one-pixel frame as a fill under the inside, which is cheaper than a pen.
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Base));
    const int span = maximum() - minimum();
    // Clamped again in case the range was narrowed after the value was set.
    const int shown = std::clamp(progress_, minimum(), maximum());
    const int filled = span > 0 ? (width() - 2) * (shown - minimum()) / span : 0;
    painter.fillRect(QRect(1, 1, filled, height() - 2), palette().color(QPalette::Highlight));
}

} // namespace platform
