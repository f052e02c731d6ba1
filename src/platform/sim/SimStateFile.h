#pragma once

#include <QString>

namespace vt::sim {

class SimPrivacy;

// Keeps the simulated Mac's privacy records in a small JSON file, as a Mac keeps them
// across runs: read once when attached, written again after every change. A missing
// or unreadable file reads as a fresh Mac. The file holds switches only, no secret.
class SimStateFile {
public:
    // Where the file lives by default: the user's data folder for this app.
    [[nodiscard]] static QString defaultPath();

    // Restores `privacy` from `path` and saves every later change there. `privacy`
    // must outlive nothing here: the connection ends with it.
    static void attach(SimPrivacy& privacy, const QString& path);
};

} // namespace vt::sim
