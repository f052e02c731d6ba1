#include "Motion.h"

#include <QtGlobal>

namespace vt {

namespace {
// On unless VANTORIA_MOTION=off (runs driven by a machine, which acts faster than a fade).
bool& motionWanted() {
    static bool wanted = qEnvironmentVariable("VANTORIA_MOTION") != QLatin1String("off");
    return wanted;
}
} // namespace

Motion::Motion(QObject* parent) : QObject(parent), enabled_(motionWanted()) {}

void Motion::setEnabled(bool enabled) {
    motionWanted() = enabled;
}

} // namespace vt
