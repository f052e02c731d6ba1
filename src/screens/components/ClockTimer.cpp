/*
 * Runs a timer on the injected clock by spawning one coroutine wait each time it is armed. A
 * change of clock, interval or running, and any restart, calls arm(). arm() bumps round_ and
 * starts a new wait only when the timer is running, has a clock and has a positive interval. A
 * wait that wakes to a newer round, a stopped timer or a destroyed object does nothing.
 */
#include "screens/components/ClockTimer.h"

#include "core/Spawn.h"

namespace vt {

void ClockTimer::setClock(ScreenClock* clock) {
    if (clock_ == clock)
        return;
    clock_ = clock;
    arm();
    emit clockChanged();
}

void ClockTimer::setInterval(int milliseconds) {
    if (interval_ == milliseconds)
        return;
    interval_ = milliseconds;
    arm();
    emit intervalChanged();
}

void ClockTimer::setRunning(bool running) {
    if (running_ == running)
        return;
    running_ = running;
    arm();
    emit runningChanged();
}

void ClockTimer::setRepeat(bool repeat) {
    if (repeat_ == repeat)
        return;
    repeat_ = repeat;
    // Repeat is read only when a wait ends, so changing it leaves the pending wait in place.
    emit repeatChanged();
}

void ClockTimer::restart() {
    if (!running_) {
        // A stopped timer is armed through setRunning, which also emits runningChanged.
        setRunning(true);
        return;
    }
    // Already running: the new round voids the pending wait and the interval counts from now.
    arm();
}

void ClockTimer::arm() {
    // Bumped even when no wait starts, so stopping the timer or clearing its clock voids the
    // pending wait.
    ++round_;
    if (running_ && clock_ && interval_ > 0)
        spawn(wait(this, &clock_->clock(), interval_, round_), "screen timer");
}

Task<void> ClockTimer::wait(QPointer<ClockTimer> self, Clock* clock, int interval, quint64 round) {
    co_await clock->sleep(std::chrono::milliseconds(interval));
    if (!self || self->round_ != round || !self->running_)
        co_return;
    // The timer is re-armed or stopped before triggered() is emitted. A handler therefore sees
    // running already false on a one-shot, and a change it makes to the timer overrides the round
    // just armed.
    if (self->repeat_)
        self->arm();
    else
        self->setRunning(false);
    emit self->triggered();
}

} // namespace vt
