/*
 * Reports iPhone Mirroring as running when the Mac lists at least one running application with its
 * bundle identifier.
 */
#include "screens/MirroringProbe.h"

#include "automation/Typer.h"

namespace vt {

bool MirroringProbe::mirroringRunning() const {
    return !mac_.runningApplications(QString(Typer::kMirroringBundleID)).empty();
}

} // namespace vt
