#pragma once

#include "screens/ScreenClock.h"
#include "screens/components/Repeater.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace vt {

// A screen's redraw schedule through the injected clock: `now` moves every `interval`
// milliseconds while `running`. With `aligned` it moves on wall-clock multiples
// (every minute on the minute) and holds the start of the current one.
class Ticker : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vt::ScreenClock* clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool aligned READ aligned WRITE setAligned NOTIFY alignedChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)

public:
    explicit Ticker(QObject* parent = nullptr);

    [[nodiscard]] ScreenClock* clock() const { return clock_; }
    void setClock(ScreenClock* clock);
    [[nodiscard]] int interval() const { return interval_; }
    void setInterval(int interval);
    [[nodiscard]] bool aligned() const { return aligned_; }
    void setAligned(bool aligned);
    [[nodiscard]] bool running() const { return running_; }
    void setRunning(bool running);
    [[nodiscard]] QDateTime now() const { return now_; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void clockChanged();
    void intervalChanged();
    void alignedChanged();
    void runningChanged();
    void nowChanged();

private:
    void restart();
    void take(const QDateTime& moment);

    Repeater repeater_;
    QPointer<ScreenClock> clock_;
    int interval_ = 1000;
    bool aligned_ = false;
    bool running_ = true;
    bool complete_ = false;
    QDateTime now_;
};

} // namespace vt
