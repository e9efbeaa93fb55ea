#pragma once
// Controls that show an integer within a range. Setting a value from code clamps
// it into the range; a value outside it stands at the nearer end.
#include "Component.h"
#include "FieldPainter.h"

#include <QProgressBar>
#include <QSlider>

namespace platform {

// A horizontal slider. Its change event runs only when the position really
// changes, whether the user dragged it or code set it.
//
// Sliders that follow a channel or a setting get a new value many times a
// second, and most values leave the handle on the same pixels (a thousand
// values over a groove some two hundred pixels long). Such a value asks for no
// paint: the slider is drawn from its handle's place alone.
//
// Handing Qt's slider each value would also tell screen readers of each one.
// So the slider shows and reports a position set from code at once, and hands
// Qt only the newest of a burst, QtValueDelayMs later, as a gauge does; and at
// once when the user reaches for it, so that a key or the wheel steps from the
// position shown.
class TSlider : public QSlider, public TFieldPainted {
    Q_OBJECT
public:
    TSlider(QWidget* parent, const QString& name, const QRect& geometry, int min, int max,
            int position);

    // The position the slider shows; Qt's own value() follows within QtValueDelayMs.
    int Position() const { return position_; }
    // Clamps; when the position changes, the change event runs within this call.
    void SetPosition(int position);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }

    TNotifyEvent OnChange;

    // The groove and the handle at the position shown, as the style draws them.
    void PaintWhole(QPainter& painter) const override;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent* event) override;
#endif
    void SyncQtValue() override;

private:
    // The position drawn: where the user holds the handle while dragging it.
    int ShownPosition() const { return isSliderDown() ? sliderPosition() : position_; }
    // Where the style places the handle for `value`, in pixels along the groove.
    int HandleOffset(int value) const;
    QRect HandleRectAt(int value) const;

    int position_ = 0;
    bool settingFromCode_ = false;
    int paintedHandleOffset_ = -1; // where the handle stood when the slider last painted
    mutable int handleTravel_ = -1; // pixels between the handle's places at the two ends; -1: not known
};

// A horizontal gauge without text.
//
// A gauge that follows a channel moves with every channel frame. Handing each
// value to the progress bar costs more than painting it: the bar asks the style
// whether the value needs a repaint and tells screen readers of the change. So
// the gauge shows and reports its value at once and hands the bar only the
// newest value of a burst, QtValueDelayMs later, as a read-only field does
// with its line edit.
class TGauge : public QProgressBar, public TFieldPainted {
    Q_OBJECT
public:
    TGauge(QWidget* parent, const QString& name, const QRect& geometry, int min, int max,
           int progress);

    // The value the gauge shows; the bar's own value() follows within QtValueDelayMs.
    int Progress() const { return progress_; }
    // QProgressBar ignores a value outside its range; the gauge clamps it instead.
    void SetProgress(int progress);

    // A flat bar on the field background, in its frame.
    void PaintWhole(QPainter& painter) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Hands the progress bar the value the gauge shows.
    void SyncQtValue() override;

private:
    int progress_ = 0;
};

} // namespace platform
