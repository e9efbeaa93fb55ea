#pragma once
// Paints a window at most once per refresh of its screen. Controls that change
// many times a second (telemetry arrives in 10 ms ticks) each ask Qt for a
// repaint; Qt already merges the requests of one pass of the event loop, and the
// pacer merges those of consecutive passes that fall within one screen refresh,
// since a second paint before the screen shows the first is never seen. The
// controls' values change at once as before; only the painting waits: until the
// thread's first wake-up after the refresh, and never half a refresh longer.
#include "CoalescingTimer.h"

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace platform {

class TPaintPacer : public QObject {
    Q_OBJECT
public:
    // Paces the window that holds `widget` (the widget itself, when it is a
    // window), which owns the pacer, to one paint per `intervalMs`, or
    // per refresh of the window's screen when it is 0.
    // A widget later placed in another window (a form made the central area of
    // a main window) takes its pacer along: Qt asks that window to paint.
    explicit TPaintPacer(QWidget* widget, int intervalMs = 0);

    // The shortest time between two paints of the window.
    int IntervalMs() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintNow();

    // Watches the window that now holds the widget.
    void FollowWindow();

    QWidget* widget_;
    QWidget* window_ = nullptr;
    int fixedIntervalMs_;
    QElapsedTimer sinceLastPaint_;
    TCoalescingTimer deferred_;
    bool releasing_ = false;
};

} // namespace platform
