/*
 * Converts between the packed TColor and QColor, and keeps a canvas's pen, brush, font and pen
 * position.
 */
#include "Canvas.h"

#include <cmath>

namespace platform {

QColor ToQColor(TColor color)
{
    // Red is the lowest byte, then green and blue; any bits above the third byte are dropped.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

void TFont::SetSize(int points)
{
    size_ = points;
    // Stored negative. If PixelsPerInch is 96, 12 points gives −16; SetHeight takes either sign.
    height_ = -int(std::lround(points * double(PixelsPerInch) / 72.0));
}

void TFont::SetHeight(int pixels)
{
    height_ = pixels;
    size_ = int(std::lround(std::abs(pixels) * 72.0 / double(PixelsPerInch)));
}

void TCanvas::SetState(const TCanvasState& state)
{
    pen_ = state.pen;
    brush_ = state.brush;
    font_ = state.font;
    penPos_ = state.penPos;
}

void TCanvas::DrawBackground(const std::string&, const std::function<void(TCanvas&)>& drawing)
{
    // The name is ignored, and the drawing runs straight away on this canvas.
    drawing(*this);
}

void TCanvas::MoveTo(int x, int y)
{
    penPos_ = TPoint{x, y};
}

} // namespace platform
