#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace vt::test {

// The running backend as scripts/local-backend describes it in backend.env,
// found through the environment variable VANTORIA_BACKEND_ENV.
class BackendEnv {
public:
    // Reads the file; QFAIL-style checks belong to the caller (ok()).
    static BackendEnv load();

    [[nodiscard]] bool ok() const { return !values_.isEmpty(); }
    [[nodiscard]] QString value(const QString& key) const { return values_.value(key); }
    [[nodiscard]] QString baseUrl() const { return value("SUPABASE_URL"); }
    [[nodiscard]] QString anonKey() const { return value("SUPABASE_ANON_KEY"); }
    [[nodiscard]] QString mailbox() const { return value("MAILBOX"); }
    [[nodiscard]] QString backendDir() const { return value("VANTORIA_BACKEND_DIR"); }
    // The auth service's own port on 127.0.0.1, behind the gateway's /auth/v1.
    [[nodiscard]] QString authPort() const { return value("AUTH_PORT"); }
    // The JWT secret, for tests that must forge or age tokens on purpose.
    [[nodiscard]] QByteArray jwtSecret() const;

private:
    QMap<QString, QString> values_;
};

} // namespace vt::test
