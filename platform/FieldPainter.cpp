#include "FieldPainter.h"

#include "WidgetsStatic.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace platform {

TFieldPainter::TFieldPainter(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("FieldPainter"));
    // The fields beneath get the mouse; the painter is only their pixels, and
    // paints them whole, so Qt need paint nothing beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    setMask(QRect(0, 0, 1, 1));
    connect(&readoutsDue_, &TCoalescingTimer::timeout, this, [this] { AskToPaintReadouts(); });
    raise();
    show();
}

void TFieldPainted::SetFieldPainter(TFieldPainter* painter)
{
    fieldPainter_ = painter;
    control_.update();
}

void TFieldPainted::Repaint()
{
    if (fieldPainter_)
        fieldPainter_->FieldChanged(&control_);
    else
        control_.update();
}

// The controls waiting to hand their values to Qt, handed them all at once,
// QtValueDelayMs after the first began to wait. At the line rate some 40
// controls wait each second; a timer for each would come due at a moment of
// its own, between the port's 10 ms ticks, and many would wake the window's
// thread for one control, a wake-up that costs more than the hand-over.
class QtValueHandOver {
public:
    static QtValueHandOver& OfThisProcess()
    {
        static QtValueHandOver handOver;
        return handOver;
    }

    void Wait(TFieldPainted* control)
    {
        waiting_.push_back(control);
        if (!timer_) {
            // Owned by the application, so that it ends with it.
            timer_ = new QTimer(QCoreApplication::instance());
            timer_->setSingleShot(true);
            timer_->setTimerType(Qt::PreciseTimer);
            timer_->setInterval(TFieldPainted::QtValueDelayMs);
            QObject::connect(timer_, &QTimer::timeout, [this] { HandOver(); });
        }
        if (!timer_->isActive())
            timer_->start();
    }

    void Forget(TFieldPainted* control)
    {
        std::erase(waiting_, control);
        std::erase(handing_, control);
    }

private:
    void HandOver()
    {
        // A control may change again, or be destroyed, while another one takes
        // its value: the ones still to be handed theirs stay where Forget finds them.
        handing_ = std::exchange(waiting_, {});
        while (!handing_.empty()) {
            TFieldPainted* control = handing_.front();
            handing_.erase(handing_.begin());
            control->qtValuePending_ = false;
            control->SyncQtValue();
        }
    }

    QPointer<QTimer> timer_;
    std::vector<TFieldPainted*> waiting_;
    std::vector<TFieldPainted*> handing_;
};

TFieldPainted::~TFieldPainted()
{
    if (qtValuePending_)
        QtValueHandOver::OfThisProcess().Forget(this);
}

void TFieldPainted::SyncQtValueLater()
{
    if (qtValuePending_)
        return;
    qtValuePending_ = true;
    QtValueHandOver::OfThisProcess().Wait(this);
}

TFieldPainter::~TFieldPainter()
{
    for (const Field& field : fields_)
        field.painted->SetFieldPainter(nullptr);
}

void TFieldPainter::Attach(TFieldPainted* painted, Pace pace)
{
    QWidget* control = &painted->Control();
    fields_.push_back({control, painted, {}, {}, true, false, pace == Pace::Readout, false});
    painted->SetFieldPainter(this);
    // Its place or showing, or that of anything above it, changes the painter's shape.
    for (QWidget* w = control; w && w != parentWidget(); w = w->parentWidget())
        w->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this, control] {
        std::erase_if(fields_, [control](const Field& f) { return f.control == control; });
        ShapeChanged();
    });
    ShapeChanged();
    raise();
}

TFieldPainter::Field* TFieldPainter::Find(const QWidget* control)
{
    const auto found =
        std::find_if(fields_.begin(), fields_.end(), [control](const Field& f) { return f.control == control; });
    return found != fields_.end() ? &*found : nullptr;
}

// A control changes several times between two paints at the line rate: Qt is
// asked once. The places of the controls that change within one pass of the
// event loop are handed to Qt together, as one region: asked one by one, Qt
// merges each into the region asked so far, at a cost that grows with it.
void TFieldPainter::FieldChanged(QWidget* control)
{
    Field* field = Find(control);
    if (!field || field->dirty)
        return;
    if (field->readout) {
        if (field->waiting)
            return;
        field->waiting = true;
        // The readouts are asked for with the first wake-up after their time,
        // which the window's paint pacer then holds until its next paint.
        if (!readoutsDue_.IsActive())
            readoutsDue_.StartIntervalAfter(sinceReadoutsAsked_, 1000 / ReadoutsPerSecond);
        return;
    }
    field->dirty = true;
    changedPlaces_.push_back(field->place);
    if (changedPlaces_.size() == 1)
        QMetaObject::invokeMethod(this, [this] { AskToPaintChanged(); }, Qt::QueuedConnection);
}

void TFieldPainter::AskToPaintChanged()
{
    if (changedPlaces_.empty())
        return;
    update(UnionOf(changedPlaces_));
    changedPlaces_.clear();
}

void TFieldPainter::AskToPaintReadouts()
{
    sinceReadoutsAsked_.start();
    for (Field& field : fields_) {
        if (!field.waiting)
            continue;
        field.waiting = false;
        if (!field.dirty) {
            field.dirty = true;
            changedPlaces_.push_back(field.place);
        }
    }
    AskToPaintChanged();
}

// Merged in pairs, then pairs of pairs: each rectangle takes part in a few
// merges of small regions, rather than every one in a merge with all the others.
QRegion TFieldPainter::UnionOf(std::span<const QRect> places)
{
    if (places.size() == 1)
        return places.front();
    const std::size_t half = places.size() / 2;
    return UnionOf(places.first(half)).united(UnionOf(places.subspan(half)));
}

void TFieldPainter::ShapeChanged()
{
    if (shapeChanged_)
        return;
    shapeChanged_ = true;
    QMetaObject::invokeMethod(this, [this] { UpdateMask(); }, Qt::QueuedConnection);
}

QRect TFieldPainter::PlaceOf(const QWidget* control) const
{
    return QRect(control->mapTo(parentWidget(), QPoint(0, 0)), control->size());
}

// A box is transparent but for its frame and caption, and the controls in it;
// anything else is taken to cover its whole place.
QRegion TFieldPainter::CoveredBy(const QWidget* above) const
{
    const auto* box = qobject_cast<const TGroupBox*>(above);
    if (!box)
        return PlaceOf(above);
    QRegion covered = box->PaintedRegion().translated(PlaceOf(box).topLeft());
    for (const QObject* child : box->children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (control && !control->isWindow() && control->isVisibleTo(parentWidget()))
            covered += PlaceOf(control);
    }
    return covered;
}

QRegion TFieldPainter::ShownPartOf(const QWidget* control) const
{
    QRegion shown = PlaceOf(control);
    for (const QWidget* w = control; w != parentWidget(); w = w->parentWidget()) {
        const QObjectList& siblings = w->parentWidget()->children();
        for (auto above = siblings.begin() + siblings.indexOf(w) + 1; above != siblings.end(); ++above) {
            const auto* sibling = qobject_cast<const QWidget*>(*above);
            if (sibling && sibling != this && !sibling->isWindow() && sibling->isVisibleTo(parentWidget()))
                shown -= CoveredBy(sibling);
        }
    }
    return shown;
}

// Opaque where a shown field shows, transparent (not there at all) elsewhere.
void TFieldPainter::UpdateMask()
{
    shapeChanged_ = false;
    QRegion shape;
    for (Field& field : fields_) {
        field.place = PlaceOf(field.control);
        field.shown = field.control->isVisibleTo(parentWidget()) ? ShownPartOf(field.control) : QRegion();
        field.whole = field.shown == QRegion(field.place);
        shape += field.shown;
    }
    if (shape.isEmpty())
        shape = QRect(0, 0, 1, 1); // an empty mask would mean none at all
    setMask(shape);
    update();
}

// A field shown whole is tested as its rectangle: testing a region against a
// region costs several times as much, once per field and paint.
bool TFieldPainter::Intersects(const QRegion& region, const Field& field)
{
    return field.whole ? region.intersects(field.place) : region.intersects(field.shown);
}

void TFieldPainter::paintEvent(QPaintEvent* event)
{
    if (shapeChanged_)
        UpdateMask();
    QPainter painter(this);
    const QRect bounds = event->region().boundingRect();
    for (Field& field : fields_) {
        if (!bounds.intersects(field.place) || !Intersects(event->region(), field))
            continue;
        field.dirty = false;
        const QRect& place = field.place;
        painter.resetTransform(); // the clip is given in the painter's coordinates
        // Clipped to a rectangle, Qt fills, copies and draws glyphs by rows;
        // clipped only to the paint's region, it works through that region's
        // spans, even where the field lies wholly inside it.
        if (field.whole)
            painter.setClipRect(place);
        else
            painter.setClipRegion(field.shown);
        painter.setTransform(QTransform::fromTranslate(place.x(), place.y()));
        field.painted->PaintWhole(painter);
    }
}

bool TFieldPainter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == parentWidget()) {
        if (type == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            ShapeChanged();
        } else if (type == QEvent::ChildAdded) {
            // A control added to the window later must not come out above the painter.
            raise();
        }
    } else if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) {
        // A control, or a box holding controls, moved or was shown or hidden.
        ShapeChanged();
    }
    return false;
}

} // namespace platform
