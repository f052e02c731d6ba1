#include "BackendEnv.h"

#include <QFile>

namespace vt::test {

BackendEnv BackendEnv::load() {
    BackendEnv env;
    QFile file(qEnvironmentVariable("VANTORIA_BACKEND_ENV"));
    if (!file.open(QIODevice::ReadOnly)) {
        return env;
    }
    for (const auto& line : file.readAll().split('\n')) {
        const auto equals = line.indexOf('=');
        if (line.startsWith('#') || equals <= 0) {
            continue;
        }
        env.values_.insert(QString::fromUtf8(line.left(equals)),
                           QString::fromUtf8(line.mid(equals + 1)));
    }
    return env;
}

QByteArray BackendEnv::jwtSecret() const {
    QFile file(value("JWT_SECRET_FILE"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace vt::test
