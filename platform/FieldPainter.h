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
#include "CoalescingTimer.h"

#include <QElapsedTimer>
#include <QWidget>

#include <span>
#include <vector>

namespace platform {

class TFieldPainter;

// A control whose pixels the window's field painter can paint in its place.
class TFieldPainted {
public:
    explicit TFieldPainted(QWidget* control) : control_(*control) {}
    virtual ~TFieldPainted();

    QWidget& Control() const { return control_; }
    // The control drawn whole, at (0, 0) of the painter: by the control itself,
    // or by the field painter. It paints its whole rectangle opaquely.
    virtual void PaintWhole(QPainter& painter) const = 0;
    // The field painter paints the control from now on (nullptr: the control
    // paints itself again).
    void SetFieldPainter(TFieldPainter* painter);

    // How long the value the Qt control holds (what copy and screen readers
    // see) may trail the value painted. Handing Qt every telemetry value would
    // have it lay out texts and ask its style many times a second for nobody. A
    // second is as often as a screen reader can speak a value, and laying out
    // some 40 texts four times a second cost a tenth of the connected window's time.
    static constexpr int QtValueDelayMs = 1000;

protected:
    // The control's value or look changed: it is painted again, by the field
    // painter where there is one.
    void Repaint();

    // Has SyncQtValue run once, within QtValueDelayMs of the first of any
    // number of calls, so that the Qt control gets only the newest value of a
    // burst. The controls that wait are handed their values together.
    void SyncQtValueLater();
    // Hands the value painted to the Qt control.
    virtual void SyncQtValue() {}

private:
    friend class QtValueHandOver;

    QWidget& control_;
    TFieldPainter* fieldPainter_ = nullptr;
    bool qtValuePending_ = false;
};

class TFieldPainter : public QWidget {
    Q_OBJECT
public:
    // How often a control's changes are painted. A number that changes with
    // every frame can be read only if it stands still for a moment: readouts
    // are painted about ReadoutsPerSecond times a second, together, while the
    // instruments and gauges move with every paint of the window.
    enum class Pace { EveryPaint, Readout };
    static constexpr int ReadoutsPerSecond = 10;

    // Covers `window`, above its controls.
    explicit TFieldPainter(QWidget* window);
    ~TFieldPainter() override;

    // Takes over the painting of a control of the window.
    void Attach(TFieldPainted* control, Pace pace = Pace::EveryPaint);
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
    // Asks Qt to paint the places of the fields changed since it was last asked.
    void AskToPaintChanged();
    // Asks for the places of the readouts changed since they were last asked for.
    void AskToPaintReadouts();
    static QRegion UnionOf(std::span<const QRect> places);

    struct Field {
        QWidget* control;
        TFieldPainted* painted; // the same control
        QRect place;   // in the window's coordinates
        QRegion shown; // what of the place shows
        bool whole;    // shown is the whole place
        bool dirty;    // to be painted, its place asked for or about to be
        bool readout;  // painted at the readouts' pace
        bool waiting;  // a readout changed, not yet asked for
    };
    Field* Find(const QWidget* control);
    // Whether a field shows in `region`.
    static bool Intersects(const QRegion& region, const Field& field);

    std::vector<Field> fields_;
    std::vector<QRect> changedPlaces_; // not yet asked for
    TCoalescingTimer readoutsDue_;
    QElapsedTimer sinceReadoutsAsked_;
    bool shapeChanged_ = false;
};

} // namespace platform
