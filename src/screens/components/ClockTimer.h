#pragma once

#include "screens/ScreenClock.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vt {

// A repeating timer on the injected clock, for screen-bound redraws and polls. It stops
// with its item: a pending wait that ends after that does nothing.
class ClockTimer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vt::ScreenClock* clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(bool repeat READ repeat WRITE setRepeat NOTIFY repeatChanged)

public:
    using QObject::QObject;

    [[nodiscard]] ScreenClock* clock() const { return clock_; }
    void setClock(ScreenClock* clock);
    [[nodiscard]] int interval() const { return interval_; }
    void setInterval(int milliseconds);
    [[nodiscard]] bool running() const { return running_; }
    void setRunning(bool running);
    [[nodiscard]] bool repeat() const { return repeat_; }
    void setRepeat(bool repeat);

    // Starts the period again from now.
    Q_INVOKABLE void restart();

signals:
    void clockChanged();
    void intervalChanged();
    void runningChanged();
    void repeatChanged();
    void triggered();

private:
    static Task<void> wait(QPointer<ClockTimer> self, Clock* clock, int interval, quint64 round);
    void arm();

    QPointer<ScreenClock> clock_;
    int interval_ = 1000;
    bool running_ = false;
    bool repeat_ = true;
    // Bumped on every change, so an earlier wait cannot fire.
    quint64 round_ = 0;
};

} // namespace vt
