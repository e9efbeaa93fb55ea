#pragma once
// Paints a window's read-only value fields in one widget. At the line rate a
// few dozen fields change many times a second; painted each by itself, every
// one costs Qt a paint pass of its own (its painter, its clip, its event, its
// siblings' regions) for a frame and a few characters. The painter lies over
// the window, opaque exactly where the fields are and nowhere else, so Qt
// paints the changed fields in one pass of this widget and never the fields
// themselves, which stay where they are for everything but their pixels: their
// object names, texts, focus, mouse and what screen readers read.
#include <QWidget>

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
    // The field's value or look changed: its place is painted again.
    void FieldChanged(TEdit* field);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect PlaceOf(const TEdit* field) const;
    // The mask and the fields' places are worked out again once the window's
    // pending events are handled: a window being shown moves and shows every
    // field, one event each.
    void ShapeChanged();
    // What of the field shows: its place less the controls of its box above it
    // (fields overlap their neighbours by a pixel, and the one drawn later wins).
    QRegion ShownPartOf(const TEdit* field) const;
    void UpdateMask();

    struct Field {
        TEdit* edit;
        QRect place;   // in the window's coordinates
        QRegion shown; // what of the place shows
        bool whole;    // shown is the whole place
        bool dirty;    // to be painted, asked for already
    };
    Field* Find(const TEdit* edit);

    std::vector<Field> fields_;
    bool shapeChanged_ = false;
};

} // namespace platform
