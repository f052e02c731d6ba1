/*
 * Recomputes the running fast's texts and fraction from the clock's now, on each repeater tick and
 * at once when the fast's bounds change. Nothing runs until QML has finished building the object
 * and a clock is set. restart then draws immediately and starts the one-second repeater on that
 * clock.
 */
#include "screens/fast/status/RunningFastClock.h"

#include "screens/fast/status/FastTimePhrases.h"

namespace vt {

RunningFastClock::RunningFastClock(QObject* parent) : QObject(parent) {
    connect(&repeater_, &Repeater::ticked, this, &RunningFastClock::redraw);
}

void RunningFastClock::setClock(ScreenClock* clock) {
    if (clock_ == clock)
        return;
    clock_ = clock;
    emit clockChanged();
    restart();
}

void RunningFastClock::setStartedAt(const QDateTime& startedAt) {
    if (startedAt_ == startedAt)
        return;
    startedAt_ = startedAt;
    emit fastChanged();
    if (clock_ && complete_)
        redraw(clock_->clock().now());
}

void RunningFastClock::setEndsAt(const QDateTime& endsAt) {
    if (endsAt_ == endsAt)
        return;
    endsAt_ = endsAt;
    emit fastChanged();
    if (clock_ && complete_)
        redraw(clock_->clock().now());
}

void RunningFastClock::componentComplete() {
    complete_ = true;
    restart();
}

void RunningFastClock::restart() {
    repeater_.stop();
    if (!complete_ || !clock_)
        return;
    redraw(clock_->clock().now());
    repeater_.start(&clock_->clock(), kRedrawInterval, false);
}

void RunningFastClock::redraw(const QDateTime& now) {
    if (!endsAt_.isValid())
        return;
    const double left = now.msecsTo(endsAt_) / 1000.0;
    timeLeft_ = countdown(left);
    elapsed_ = elapsedFraction(startedAt_, endsAt_, now);
    ends_ = endTime(endsAt_, now, context_);
    const bool ended = left <= 0;
    // reached is true on the first draw that finds the end past, or after a draw that saw it
    // ahead. So moving endsAt into the future and back into the past fires endReached again.
    const bool reached = ended && (!drawn_ || !ended_);
    ended_ = ended;
    drawn_ = true;
    emit redrawn();
    if (reached)
        emit endReached();
}

} // namespace vt
