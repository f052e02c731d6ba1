#include "FirstFrame.h"

#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace vt {

void afterFirstFrame(QQuickWindow& window, std::function<void()> work,
                     std::chrono::milliseconds fallback) {
    struct Pending {
        std::function<void()> work;
        QMetaObject::Connection frame;
        QTimer timer;
    };
    auto pending = std::make_shared<Pending>();
    pending->work = std::move(work);
    auto run = [pending] {
        if (!pending->work)
            return;
        QObject::disconnect(pending->frame);
        pending->timer.stop();
        const std::function<void()> work = std::exchange(pending->work, nullptr);
        // Not inside the render loop's signal: the frame is out, the next turn is ours.
        QTimer::singleShot(0, work);
    };
    pending->frame = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, run);
    pending->timer.setSingleShot(true);
    QObject::connect(&pending->timer, &QTimer::timeout, run);
    pending->timer.start(fallback);
}

} // namespace vt
