#pragma once

#include <QString>

class QQmlEngine;

namespace vt {
class SecureStore;
}

namespace vt::sim {

class SimMac;

// Puts the simulated Mac on screen beside the app's window: a Dock, the iPhone
// Mirroring window, the system's Accessibility prompt and Automation consent dialog,
// and System Settings. The Mac's privacy records are restored from `stateFile` and kept
// there, so permissions survive runs as they do on a Mac; the phone keeps its passcode
// and recovery account in `secrets`. The windows live as long as `engine`; `mac` and
// `secrets` must outlive it.
void showDesktop(QQmlEngine& engine, SimMac& mac, SecureStore& secrets, const QString& stateFile);
// The same, with the state file in the user's data folder.
void showDesktop(QQmlEngine& engine, SimMac& mac, SecureStore& secrets);

} // namespace vt::sim
