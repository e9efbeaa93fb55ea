#include "FieldPainter.h"

#include "WidgetsEdit.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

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
    raise();
    show();
}

TFieldPainter::~TFieldPainter()
{
    for (const Field& field : fields_)
        field.edit->SetFieldPainter(nullptr);
}

void TFieldPainter::Attach(TEdit* field)
{
    fields_.push_back({field, {}, {}, true, false});
    field->SetFieldPainter(this);
    // Its place or showing changes the painter's shape.
    for (QWidget* w = field; w && w != parentWidget(); w = w->parentWidget())
        w->installEventFilter(this);
    connect(field, &QObject::destroyed, this, [this, field] {
        std::erase_if(fields_, [field](const Field& f) { return f.edit == field; });
        ShapeChanged();
    });
    ShapeChanged();
    raise();
}

TFieldPainter::Field* TFieldPainter::Find(const TEdit* edit)
{
    const auto found = std::find_if(fields_.begin(), fields_.end(), [edit](const Field& f) { return f.edit == edit; });
    return found != fields_.end() ? &*found : nullptr;
}

// A field changes several times between two paints at the line rate: Qt is
// asked once.
void TFieldPainter::FieldChanged(TEdit* edit)
{
    Field* field = Find(edit);
    if (!field || field->dirty)
        return;
    field->dirty = true;
    update(field->place);
}

void TFieldPainter::ShapeChanged()
{
    if (shapeChanged_)
        return;
    shapeChanged_ = true;
    QMetaObject::invokeMethod(this, [this] { UpdateMask(); }, Qt::QueuedConnection);
}

QRect TFieldPainter::PlaceOf(const TEdit* field) const
{
    return QRect(field->mapTo(parentWidget(), QPoint(0, 0)), field->size());
}

QRegion TFieldPainter::ShownPartOf(const TEdit* field) const
{
    QRegion shown = PlaceOf(field);
    const QObjectList& siblings = field->parentWidget()->children();
    for (auto above = siblings.begin() + siblings.indexOf(field) + 1; above != siblings.end(); ++above) {
        const auto* sibling = qobject_cast<const QWidget*>(*above);
        if (sibling && sibling != this && !sibling->isWindow() && sibling->isVisibleTo(parentWidget()))
            shown -= QRect(sibling->mapTo(parentWidget(), QPoint(0, 0)), sibling->size());
    }
    return shown;
}

// Opaque where a shown field shows, transparent (not there at all) elsewhere.
void TFieldPainter::UpdateMask()
{
    shapeChanged_ = false;
    QRegion shape;
    for (Field& field : fields_) {
        field.place = PlaceOf(field.edit);
        field.shown = field.edit->isVisibleTo(parentWidget()) ? ShownPartOf(field.edit) : QRegion();
        field.whole = field.shown == QRegion(field.place);
        shape += field.shown;
    }
    if (shape.isEmpty())
        shape = QRect(0, 0, 1, 1); // an empty mask would mean none at all
    setMask(shape);
    update();
}

void TFieldPainter::paintEvent(QPaintEvent* event)
{
    if (shapeChanged_)
        UpdateMask();
    QPainter painter(this);
    const QRect bounds = event->region().boundingRect();
    for (Field& field : fields_) {
        if (!bounds.intersects(field.place) || !event->region().intersects(field.shown))
            continue;
        field.dirty = false;
        const QRect& place = field.place;
        painter.resetTransform(); // the clip is given in the painter's coordinates
        if (field.whole)
            painter.setClipping(false);
        else
            painter.setClipRegion(field.shown);
        painter.setTransform(QTransform::fromTranslate(place.x(), place.y()));
        field.edit->PaintValue(painter);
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
        // A field, or a box holding fields, moved or was shown or hidden.
        ShapeChanged();
    }
    return false;
}

} // namespace platform
