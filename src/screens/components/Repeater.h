#pragma once

#include "core/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>

namespace vt {

// Emits ticked() every `period` through the clock until stopped or destroyed. When
// `aligned`, the ticks fall on wall-clock multiples of the period (each minute on the
// minute); otherwise they count from start().
class Repeater : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Repeater() override { stop(); }

    void start(Clock* clock, std::chrono::milliseconds period, bool aligned);
    void stop() { ++generation_; }

signals:
    void ticked(const QDateTime& now);

private:
    static Task<void> loop(QPointer<Repeater> self, Clock* clock, std::chrono::milliseconds period,
                           bool aligned, quint64 generation);

    quint64 generation_ = 0;
};

// `moment` moved back to a whole multiple of `period` since the epoch.
[[nodiscard]] QDateTime floorTo(const QDateTime& moment, std::chrono::milliseconds period);

} // namespace vt
