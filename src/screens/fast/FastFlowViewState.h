#pragma once

#include "screens/fast/FlowLayout.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vt {

// What the fast-flow view shows for its flow: the screen, the lit step-bar index, whether
// the bar is drawn in the view, and the keeper setup's current entry.
class FastFlowViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vt::FastFlow* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(vt::FlowScreen::Screen screen READ screen NOTIFY changed)
    Q_PROPERTY(int stage READ stage NOTIFY changed)
    Q_PROPERTY(bool stepBarShown READ stepBarShown NOTIFY changed)
    Q_PROPERTY(int keeperCurrent READ keeperCurrent NOTIFY changed)
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    Q_PROPERTY(bool pageWatchesMirroring READ pageWatchesMirroring NOTIFY pageChanged)

public:
    using QObject::QObject;

    [[nodiscard]] FastFlow* flow() const { return flow_; }
    void setFlow(FastFlow* flow);

    [[nodiscard]] FlowScreen::Screen screen() const { return layout_.screen; }
    // -1 when no step is lit.
    [[nodiscard]] int stage() const { return layout_.stage.value_or(-1); }
    [[nodiscard]] bool stepBarShown() const { return layout_.stepBarInView; }
    [[nodiscard]] int keeperCurrent() const { return keeperCurrent_; }
    // The QML file of the screen, from the module's top folder.
    [[nodiscard]] QString page() const;
    // Whether the page waits for iPhone Mirroring (and so takes the mirroring probe).
    [[nodiscard]] bool pageWatchesMirroring() const {
        return layout_.screen == FlowScreen::Screen::GetReady;
    }

signals:
    void flowChanged();
    void changed();
    void pageChanged();

private:
    void update();

    QPointer<FastFlow> flow_;
    FlowLayout layout_;
    int keeperCurrent_ = 0;
};

} // namespace vt
