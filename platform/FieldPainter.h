#pragma once
// Paints the controls of a window that follow the telemetry (its read-only value
// fields, gauges and instruments) in one widget. At the line rate a few dozen
// of them change many times a second; painted each by itself, every one costs
// Qt a paint pass of its own (its painter, its clip, its event, its siblings'
// regions), and one overlapped by a neighbour by a pixel has Qt paint the
// window and the boxes beneath it too. The painter lies over the window, opaque
// exactly where those controls show and nowhere else, so Qt paints the changed
// ones in one pass of this widget and never the controls themselves, which stay
// where they are for everything but their pixels: their object names, values,
// focus, mouse and what screen readers read.
#include <QWidget>

#include <functional>
#include <vector>

namespace platform {

class TEdit;

class TFieldPainter : public QWidget {
    Q_OBJECT
public:
    // Covers `window`, above its controls.
    explicit TFieldPainter(QWidget* window);
    ~TFieldPainter() override;

    // Takes over the painting of a read-only field of the window.
    void Attach(TEdit* field);
    // Takes over the painting of a control of the window that paints its whole
    // rectangle opaquely; `paint` draws it at (0, 0) of the painter it is given.
    void Attach(QWidget* control, std::function<void(QPainter&)> paint);
    // The control's value or look changed: its place is painted again.
    void FieldChanged(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect PlaceOf(const QWidget* control) const;
    // The mask and the fields' places are worked out again once the window's
    // pending events are handled: a window being shown moves and shows every
    // field, one event each.
    void ShapeChanged();
    // What of the control shows: its place less whatever lies above it, in its
    // box and in the boxes above its box (controls and boxes overlap their
    // neighbours by a pixel, and the one drawn later wins).
    QRegion ShownPartOf(const QWidget* control) const;
    // The part of the window a widget above a control hides it by.
    QRegion CoveredBy(const QWidget* above) const;
    void UpdateMask();

    struct Field {
        QWidget* control;
        std::function<void(QPainter&)> paint;
        QRect place;   // in the window's coordinates
        QRegion shown; // what of the place shows
        bool whole;    // shown is the whole place
        bool dirty;    // to be painted, asked for already
    };
    Field* Find(const QWidget* control);

    std::vector<Field> fields_;
    bool shapeChanged_ = false;
};

} // namespace platform
