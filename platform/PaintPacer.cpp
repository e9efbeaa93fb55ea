#include "PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double FallbackRefreshHz = 60;

} // namespace

TPaintPacer::TPaintPacer(QWidget* widget, int intervalMs)
    : QObject(widget), widget_(widget), fixedIntervalMs_(intervalMs)
{
    connect(&deferred_, &TCoalescingTimer::timeout, this, &TPaintPacer::PaintNow);
    widget_->installEventFilter(this);
    FollowWindow();
}

void TPaintPacer::FollowWindow()
{
    QWidget* window = widget_->window();
    if (window == window_)
        return;
    if (window_ && window_ != widget_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_ != widget_)
        window_->installEventFilter(this);
}

int TPaintPacer::IntervalMs() const
{
    if (fixedIntervalMs_ > 0)
        return fixedIntervalMs_;
    const QScreen* screen = window_->screen();
    const double hz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : FallbackRefreshHz;
    return std::max(1, int(std::floor(1000.0 / hz)));
}

// Qt asks a window to paint what is waiting with an update request. One that
// comes too soon after the last paint is held back, and the waiting parts stay
// marked, so the request made when the interval is over paints them all. That
// request goes with the first wake-up of the thread after the interval (a
// window kept changing is woken often anyway), or half an interval later.
bool TPaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    // A new parent, or new window flags (which Qt applies as a new parent),
    // can put the widget in another window; it is shown before it paints.
    if (watched == widget_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        FollowWindow();
    if (watched != window_ || event->type() != QEvent::UpdateRequest)
        return false;
    const int interval = IntervalMs();
    if (releasing_ || !sinceLastPaint_.isValid() || sinceLastPaint_.elapsed() >= interval) {
        releasing_ = false;
        deferred_.Stop();
        sinceLastPaint_.start();
        return false;
    }
    if (!deferred_.IsActive())
        deferred_.Start(int(std::max<qint64>(1, interval - sinceLastPaint_.elapsed())), interval / 2);
    return true;
}

void TPaintPacer::PaintNow()
{
    releasing_ = true;
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace platform
