#include "CoalescingTimer.h"

#include <QAbstractEventDispatcher>

#include <algorithm>

namespace platform {

TCoalescingTimer::TCoalescingTimer(QObject* parent) : QObject(parent)
{
    latest_.setSingleShot(true);
    latest_.setTimerType(Qt::PreciseTimer);
    connect(&latest_, &QTimer::timeout, this, &TCoalescingTimer::Fire);
    // Every wake-up of the thread ends when its event loop is about to wait again.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TCoalescingTimer::FireIfDue);
}

void TCoalescingTimer::Start(int ms, int slackMs)
{
    due_.setRemainingTime(ms, Qt::PreciseTimer);
    active_ = true;
    // One due at once fires at the next pass of the event loop, as a zero timer
    // does: that pass belongs to the wake-up under way.
    latest_.start(ms > 0 ? ms + slackMs : 0);
}

void TCoalescingTimer::StartIntervalAfter(const QElapsedTimer& last, int intervalMs)
{
    const qint64 since = last.isValid() ? last.elapsed() : intervalMs;
    Start(int(std::max<qint64>(0, intervalMs - since)), intervalMs / 2);
}

void TCoalescingTimer::Stop()
{
    active_ = false;
    latest_.stop();
}

// Runs as the loop is about to wait: a timeout posted now is handled before it
// does, in this same wake-up.
void TCoalescingTimer::FireIfDue()
{
    if (active_ && due_.hasExpired())
        QMetaObject::invokeMethod(this, &TCoalescingTimer::Fire, Qt::QueuedConnection);
}

void TCoalescingTimer::Fire()
{
    // Stopped, or started again for a later time, since the timeout was posted.
    if (!active_ || !due_.hasExpired())
        return;
    Stop();
    emit timeout();
}

} // namespace platform
