#include "WorkerProcess.h"

#include <QFile>

namespace vt::test {

namespace {
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

qint64 WorkerProcess::supervisor(const QString& backendDir, const QString& name) {
    return readAll(backendDir + "/" + name + ".pid").trimmed().toLongLong();
}

qint64 WorkerProcess::childOf(qint64 pid) {
    const auto path = QString("/proc/%1/task/%1/children").arg(pid);
    const auto children = readAll(path).trimmed().split(' ');
    return children.value(0).toLongLong();
}

QStringList WorkerProcess::commandLine(qint64 pid) {
    QStringList arguments;
    for (const auto& part : readAll(QString("/proc/%1/cmdline").arg(pid)).split('\0')) {
        if (!part.isEmpty()) {
            arguments << QString::fromUtf8(part);
        }
    }
    return arguments;
}

} // namespace vt::test
