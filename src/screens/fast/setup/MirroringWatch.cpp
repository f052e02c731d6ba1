/*
 * Polls the probe for iPhone Mirroring. Setting the clock or probe, or QML finishing the object,
 * calls restart, which asks at once and then every kPollInterval through the repeater. openChanged
 * fires only on a real change.
 */
#include "screens/fast/setup/MirroringWatch.h"

namespace vt {

MirroringWatch::MirroringWatch(QObject* parent) : QObject(parent) {
    connect(&repeater_, &Repeater::ticked, this, &MirroringWatch::ask);
}

void MirroringWatch::setClock(ScreenClock* clock) {
    if (clock_ == clock)
        return;
    clock_ = clock;
    emit inputChanged();
    restart();
}

void MirroringWatch::setProbe(MirroringProbe* probe) {
    if (probe_ == probe)
        return;
    probe_ = probe;
    emit inputChanged();
    restart();
}

void MirroringWatch::componentComplete() {
    complete_ = true;
    restart();
}

void MirroringWatch::restart() {
    repeater_.stop();
    if (!complete_ || !clock_ || !probe_)
        return;
    ask();
    repeater_.start(&clock_->clock(), kPollInterval, false);
}

void MirroringWatch::ask() {
    // The probe can be destroyed between ticks, and the QPointer then reads null.
    if (!probe_)
        return;
    const bool open = probe_->mirroringRunning();
    if (open_ == open)
        return;
    open_ = open;
    emit openChanged();
}

} // namespace vt
