#include "EventLoop.h"

namespace vt::test {

void settle() {
    // A chain of resumptions posts one event per link; a few hundred rounds cover
    // any chain our tests build, and each empty round is cheap.
    for (int round = 0; round < 300; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace vt::test
