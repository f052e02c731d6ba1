#pragma once

#include "screens/ScreenClock.h"
#include "screens/components/DatePhrases.h"
#include "screens/components/Repeater.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The running-fast screen's clock: once a second from the moment it is built it works
// out the time left, the elapsed fraction and the end phrase, and says when the end is
// reached (at once when it already lies in the past).
class RunningFastClock : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vt::ScreenClock* clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(QDateTime startedAt READ startedAt WRITE setStartedAt NOTIFY fastChanged)
    Q_PROPERTY(QDateTime endsAt READ endsAt WRITE setEndsAt NOTIFY fastChanged)
    Q_PROPERTY(QString timeLeft READ timeLeft NOTIFY redrawn)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY redrawn)
    Q_PROPERTY(QString ends READ ends NOTIFY redrawn)
    Q_PROPERTY(bool ended READ ended NOTIFY redrawn)

public:
    static constexpr std::chrono::milliseconds kRedrawInterval{1000};

    explicit RunningFastClock(QObject* parent = nullptr);

    [[nodiscard]] ScreenClock* clock() const { return clock_; }
    void setClock(ScreenClock* clock);
    [[nodiscard]] QDateTime startedAt() const { return startedAt_; }
    void setStartedAt(const QDateTime& startedAt);
    [[nodiscard]] QDateTime endsAt() const { return endsAt_; }
    void setEndsAt(const QDateTime& endsAt);
    void setDatePhrases(DatePhrases context) { context_ = std::move(context); }

    [[nodiscard]] QString timeLeft() const { return timeLeft_; }
    [[nodiscard]] double elapsed() const { return elapsed_; }
    [[nodiscard]] QString ends() const { return ends_; }
    [[nodiscard]] bool ended() const { return ended_; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void clockChanged();
    void fastChanged();
    void redrawn();
    // The end has passed: on the first redraw at or after it, once per passing.
    void endReached();

private:
    void restart();
    void redraw(const QDateTime& now);

    Repeater repeater_;
    QPointer<ScreenClock> clock_;
    DatePhrases context_ = DatePhrases::system();
    QDateTime startedAt_;
    QDateTime endsAt_;
    bool complete_ = false;
    bool drawn_ = false;
    QString timeLeft_;
    double elapsed_ = 0;
    QString ends_;
    bool ended_ = false;
};

} // namespace vt
