#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace vt {

class AppModel;

// Sends SIGTERM, SIGINT and SIGHUP through the app model's quit guard, like the
// window's close button: while a passcode may be unsaved the app stays and the guard's
// alert shows; otherwise `quit` runs. A SIGKILL is beyond any handler: the set-up kept
// in the secure store covers it. One instance at a time owns the handlers.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    UnixSignals(AppModel& model, std::function<void()> quit, QObject* parent = nullptr);
    ~UnixSignals() override;

private:
    void readSignal();

    AppModel& model_;
    const std::function<void()> quit_;
    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vt
