/*
 * Keeps `now` in step with a screen clock. Every setter and componentComplete call restart, which
 * stops the repeater, reads the clock once straight away, and starts the repeater again only while
 * running. The repeater's ticks arrive at take.
 */
#include "screens/components/Ticker.h"

namespace vt {

Ticker::Ticker(QObject* parent) : QObject(parent) {
    connect(&repeater_, &Repeater::ticked, this, &Ticker::take);
}

void Ticker::setClock(ScreenClock* clock) {
    if (clock_ == clock)
        return;
    clock_ = clock;
    emit clockChanged();
    restart();
}

void Ticker::setInterval(int interval) {
    if (interval_ == interval)
        return;
    interval_ = interval;
    emit intervalChanged();
    restart();
}

void Ticker::setAligned(bool aligned) {
    if (aligned_ == aligned)
        return;
    aligned_ = aligned;
    emit alignedChanged();
    restart();
}

void Ticker::setRunning(bool running) {
    if (running_ == running)
        return;
    running_ = running;
    emit runningChanged();
    restart();
}

void Ticker::componentComplete() {
    complete_ = true;
    restart();
}

void Ticker::restart() {
    repeater_.stop();
    // Properties set while QML builds the object do nothing until componentComplete. A missing
    // clock, or a zero or negative interval, leaves the ticker stopped on its last `now`.
    if (!complete_ || !clock_ || interval_ <= 0)
        return;
    take(clock_->clock().now());
    if (running_)
        repeater_.start(&clock_->clock(), std::chrono::milliseconds(interval_), aligned_);
}

void Ticker::take(const QDateTime& moment) {
    // With aligned and a 60000 ms interval, 10:04:37 becomes 10:04:00, so every later tick in that
    // minute equals now_ and is dropped below.
    const QDateTime next =
        aligned_ ? floorTo(moment, std::chrono::milliseconds(interval_)) : moment;
    if (next == now_)
        return;
    now_ = next;
    emit nowChanged();
}

} // namespace vt
