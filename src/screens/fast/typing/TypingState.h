#pragma once

#include "screens/fast/typing/TypingLook.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The typing overlay's texts and progress for the flow's current typing record, and its
// stop control, which only counts during a countdown.
class TypingState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vt::FastFlow* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(bool passcodeStage READ passcodeStage NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(bool dotsReenter READ dotsReenter NOTIFY changed)
    Q_PROPERTY(int dotsFilled READ dotsFilled NOTIFY changed)
    Q_PROPERTY(bool dotsShowTitle READ dotsShowTitle NOTIFY changed)
    Q_PROPERTY(QString bottomLine READ bottomLine NOTIFY changed)
    Q_PROPERTY(bool stopShown READ stopShown NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] FastFlow* flow() const { return flow_; }
    void setFlow(FastFlow* flow);

    [[nodiscard]] bool passcodeStage() const { return look_.passcodeStage; }
    [[nodiscard]] QString heading() const { return look_.heading; }
    [[nodiscard]] bool dotsReenter() const { return look_.dotsReenter; }
    [[nodiscard]] int dotsFilled() const { return look_.dotsFilled; }
    [[nodiscard]] bool dotsShowTitle() const { return look_.dotsShowTitle; }
    [[nodiscard]] QString bottomLine() const { return look_.bottomLine; }
    [[nodiscard]] bool stopShown() const { return look_.stopShown; }
    [[nodiscard]] double progress() const { return progress_; }

    // Asks the flow to stop while a countdown shows; does nothing otherwise.
    Q_INVOKABLE void stop();

signals:
    void flowChanged();
    void changed();

private:
    void update();

    QPointer<FastFlow> flow_;
    TypingLook look_;
    double progress_ = 0;
};

} // namespace vt
