#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vt {

// Whether pop-ups, menus, sheets and alerts fade and scale in and out. Still renderings
// (the gallery, the screen tests) turn it off before the first screen is made, and the
// environment can (VANTORIA_MOTION=off: the journeys, whose clicks come faster than a
// pop-up fades out); it is read once, as the screens are made, and never changes while
// they are shown.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    // The length of a pop-up's way in or out, in milliseconds; 0 when motion is off.
    Q_PROPERTY(int popupDuration READ popupDuration CONSTANT)

public:
    explicit Motion(QObject* parent = nullptr);

    [[nodiscard]] bool enabled() const { return enabled_; }
    [[nodiscard]] int popupDuration() const { return enabled_ ? 160 : 0; }

    // For the screens made after this call.
    static void setEnabled(bool enabled);

private:
    bool enabled_;
};

} // namespace vt
