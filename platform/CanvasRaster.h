#pragma once
// The canvas that paints on a picture (a QImage) with QPainter, following the
// classic raster rules: no antialiasing, the right and bottom edges of a bounding
// rectangle lie outside the shape, a thin line leaves out its end point, and wide
// lines have round ends.
#include "Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

class TRasterCanvas : public TCanvas {
public:
    // Paints on `picture`, which must outlive the canvas; `changed` runs after
    // every call that altered it (so a widget can repaint).
    explicit TRasterCanvas(QImage& picture, std::function<void()> changed = {});

    int Width() const override { return picture_.width(); }
    int Height() const override { return picture_.height(); }
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) override;
    // Keeps the last background drawn, when it covers every pixel: then the
    // picture beneath cannot show through, and a copy is the very same picture.
    void DrawBackground(const std::string& name, const std::function<void(TCanvas&)>& drawing) override;
    const QImage* Picture() const override { return &picture_; }

    // While one lives, the canvas's calls share one painter. A drawing of some
    // twenty calls would otherwise start twenty painters on the picture, each
    // costing more than a short line it draws. Nothing else may paint on the
    // picture meanwhile.
    class Drawing {
    public:
        explicit Drawing(TRasterCanvas& canvas) : canvas_(canvas) { ++canvas_.drawingDepth_; }
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        TRasterCanvas& canvas_;
    };

private:
    // The painter for one call, with the canvas's pen and brush: the drawing's
    // own while a Drawing lives, otherwise one for the call alone.
    class PaintScope {
    public:
        explicit PaintScope(TRasterCanvas& canvas);
        QPainter& Painter() { return *painter_; }

    private:
        std::optional<QPainter> own_;
        QPainter* painter_ = nullptr;
    };

    struct KeptBackground {
        std::string name;
        QSize size;
        TPen pen;
        TBrush brush;
        TFont font;
        QImage picture; // null when the background depends on what it was drawn over
        TCanvasState after;
        // Drawn under that name on a picture of the canvas's size, from its pen, brush and font.
        bool KeptFor(const std::string& drawingName, const TRasterCanvas& canvas) const;
    };
    KeptBackground KeepBackground(const std::string& name, const std::function<void(TCanvas&)>& drawing) const;
    void PutBack(const QImage& kept);

    struct FontEntry {
        QFont font;
        QFontMetrics metrics;
    };
    const FontEntry& CurrentFont();
    void Changed();

    QImage& picture_;
    std::function<void()> changed_;
    // The last copy made, by the versions (cache keys) of both pictures: the
    // same copy again, with neither picture painted on since, changes nothing.
    struct LastCopy {
        qint64 sourceVersion = 0;
        QRect sourceRect;
        QRect target;
        qint64 versionAfter = 0;
        bool operator==(const LastCopy&) const = default;
    };
    LastCopy lastCopy_;
    std::optional<KeptBackground> background_;
    // Fonts and their metrics by height: finding the size that gives a line
    // height is a search, and drawing code switches between a few heights.
    std::map<int, FontEntry> fonts_;
    int drawingDepth_ = 0;
    std::optional<QPainter> drawingPainter_; // opened at the drawing's first call
};

} // namespace platform
