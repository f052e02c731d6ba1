#include "Motion.h"

namespace vt {

namespace {
bool& motionWanted() {
    static bool wanted = true;
    return wanted;
}
} // namespace

Motion::Motion(QObject* parent) : QObject(parent), enabled_(motionWanted()) {}

void Motion::setEnabled(bool enabled) {
    motionWanted() = enabled;
}

} // namespace vt
