#include "Image.h"

#include <QPainter>
#include <QScopedValueRollback>

namespace platform {

TImage::TImage(QWidget* parent) : QWidget(parent), TFieldPainted(this)
{
    canvas_ = std::make_unique<TRasterCanvas>(picture_, [this] {
        if (!painting_)
            Repaint();
    });
}

TImage::TImage(QWidget* parent, const QRect& geometry) : TImage(parent)
{
    setGeometry(geometry);
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas()
{
    DrawWaiting();
    MakePictureIfNone();
    return *canvas_;
}

void TImage::MakePictureIfNone() const
{
    if (picture_.isNull() && !size().isEmpty()) {
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_.fill(Qt::white);
    }
}

void TImage::DrawWhenShown(std::function<void(TCanvas&)> drawing)
{
    waiting_ = std::move(drawing);
    Repaint();
}

const QImage& TImage::Picture() const
{
    DrawWaiting();
    return picture_;
}

void TImage::DrawWaiting() const
{
    if (!waiting_)
        return;
    const std::function<void(TCanvas&)> drawing = std::move(waiting_);
    waiting_ = nullptr;
    MakePictureIfNone();
    const TRasterCanvas::Drawing oneDrawing(*canvas_);
    drawing(*canvas_);
}

void TImage::SetPicture(const QImage& picture)
{
    waiting_ = nullptr; // the new picture replaces whatever was to be drawn
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    Repaint();
}

QSize TImage::sizeHint() const
{
    return picture_.isNull() ? QWidget::sizeHint() : picture_.size();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintWhole(painter);
}

void TImage::PaintWhole(QPainter& painter) const
{
    {
        // The drawing done here is painted now; it must not ask for another paint.
        const QScopedValueRollback inPaint(painting_, true);
        DrawWaiting();
    }
    if (picture_.isNull())
        return;
    // Qt's raster engine copies a picture straight in only within a rectangular
    // clip. Within any other, it blends the picture span by span and hands
    // the spans of a picture this size to its thread pool, and the window's
    // thread then waits for the pool: a picture partly covered by its
    // neighbours is copied in one rectangle at a time.
    const QRegion clip = painter.hasClipping() ? painter.clipRegion() : QRegion();
    if (clip.rectCount() <= 1) {
        painter.drawImage(0, 0, picture_);
        return;
    }
    for (const QRect& part : clip) {
        painter.setClipRect(part);
        painter.drawImage(part.topLeft(), picture_, part);
    }
    painter.setClipRegion(clip);
}

} // namespace platform
