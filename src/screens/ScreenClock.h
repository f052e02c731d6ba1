#pragma once

#include "core/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The app's injected clock as the screens see it. Screens read wall time here and wait
// through ClockTimer, never through the real clock, so tests and the gallery can stop it.
class ScreenClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application hands the screens its clock.")

public:
    explicit ScreenClock(Clock& clock, QObject* parent = nullptr)
        : QObject(parent), clock_(clock) {}

    [[nodiscard]] Clock& clock() const { return clock_; }
    [[nodiscard]] Q_INVOKABLE QDateTime now() const { return clock_.now(); }

private:
    Clock& clock_;
};

} // namespace vt
