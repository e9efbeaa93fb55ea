#pragma once
// A single-shot timer that, once its time has come, fires with the next
// wake-up of its thread rather than waking the thread itself. A thread woken
// often anyway (the console's, by the 10 ms port tick) then does the timer's
// work in a wake-up it has already paid for; on a virtual machine a wake-up
// alone costs tens of microseconds, more than a redraw request. Only a thread
// that nothing else wakes waits for the timer's own wake-up, `slackMs` after
// its time.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace platform {

class TCoalescingTimer : public QObject {
    Q_OBJECT
public:
    explicit TCoalescingTimer(QObject* parent = nullptr);

    // Fires once, at the first wake-up of the thread at least `ms` from now, and
    // at the latest `ms + slackMs` from now; with `ms` 0, at the next pass of the
    // event loop. Starting a started timer restarts it.
    void Start(int ms, int slackMs);
    // Fires `intervalMs` after `last` (at the next pass of the event loop when
    // that is over, or when `last` never started), with half an interval's slack:
    // for work done at most once an interval.
    void StartIntervalAfter(const QElapsedTimer& last, int intervalMs);
    void Stop();
    bool IsActive() const { return active_; }

signals:
    void timeout();

private:
    void FireIfDue();
    void Fire();

    QTimer latest_;
    QDeadlineTimer due_;
    bool active_ = false;
};

} // namespace platform
