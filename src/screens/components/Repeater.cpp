/*
 * Emits periodic ticks from a coroutine loop on a given clock. start() first voids any earlier
 * loop by bumping generation_, then spawns a loop that carries the current generation. The loop
 * ends once the object is gone or the generation moves on. floorTo rounds a moment down to a
 * multiple of a period.
 */
#include "screens/components/Repeater.h"

#include "core/Spawn.h"

#include <QTimeZone>

namespace vt {

void Repeater::start(Clock* clock, std::chrono::milliseconds period, bool aligned) {
    stop();
    // A null clock or a period that is not positive leaves the Repeater stopped.
    if (clock && period.count() > 0)
        spawn(loop(QPointer(this), clock, period, aligned, generation_), "screen schedule");
}

Task<void> Repeater::loop(QPointer<Repeater> self, Clock* clock, std::chrono::milliseconds period,
                          bool aligned, quint64 generation) {
    while (self && self->generation_ == generation) {
        auto wait = period;
        if (aligned)
            wait -= std::chrono::milliseconds(clock->now().toMSecsSinceEpoch() % period.count());
        co_await clock->sleep(wait);
        // This is checked again after the sleep, because stop() or destruction can happen during
        // it.
        if (!self || self->generation_ != generation)
            co_return;
        emit self->ticked(clock->now());
    }
}

QDateTime floorTo(const QDateTime& moment, std::chrono::milliseconds period) {
    const qint64 ms = moment.toMSecsSinceEpoch();
    const qint64 p = period.count();
    // The double modulo keeps the remainder non-negative before the epoch: ms -90000 with p 60000
    // gives -120000.
    const qint64 floored = ms - ((ms % p) + p) % p;
    // The result keeps the time zone of the input moment.
    return QDateTime::fromMSecsSinceEpoch(floored, moment.timeZone());
}

} // namespace vt
