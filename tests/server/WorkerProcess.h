#pragma once

#include <QString>
#include <QStringList>

namespace vt::test {

// The processes scripts/local-backend runs under DIR, as /proc shows them.
struct WorkerProcess {
    // What DIR/NAME.pid names: a helper's loop, or the server's keeper.
    static qint64 supervisor(const QString& backendDir, const QString& name);
    // The one process a supervisor runs now, or 0.
    static qint64 childOf(qint64 pid);
    // A process's command line, one argument an entry.
    static QStringList commandLine(qint64 pid);
};

} // namespace vt::test
