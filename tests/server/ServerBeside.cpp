#include "ServerBeside.h"

#include <QFile>
#include <QtTest>

namespace vt::test {

ServerBeside::ServerBeside(const BackendEnv& env, const QStringList& options) {
    const auto binary = qEnvironmentVariable("VANTORIA_SERVER");
    if (!QFile::exists(binary)) {
        problem_ = "set VANTORIA_SERVER to the server binary";
        return;
    }
    mailbox_ = env.mailbox();
    const auto portFile = scratch_.filePath("port");
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(binary,
                   QStringList{"serve", "--port", "0", "--port-file", portFile, "--pg-host",
                               env.value("PGHOST"), "--pg-port", env.value("PGPORT"),
                               "--pg-database", env.value("PGDATABASE"), "--auth-port",
                               env.authPort(), "--jwt-secret-file", env.value("JWT_SECRET_FILE")} +
                       options);
    QFile port(portFile);
    if (!process_.waitForStarted() ||
        !QTest::qWaitFor([&] { return port.size() > 0 || process_.state() != QProcess::Running; },
                         15000) ||
        !port.open(QIODevice::ReadOnly)) {
        problem_ = "the server beside did not start";
        return;
    }
    port_ = static_cast<quint16>(port.readAll().trimmed().toUInt());
    if (port_ == 0) {
        problem_ = "the server beside wrote no port";
    }
}

ServerBeside::~ServerBeside() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

} // namespace vt::test
