#pragma once

#include "BackendEnv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct pg_conn;

namespace vt::test {

struct SqlOutcome {
    bool ok = false;
    QString sqlstate;
    QString message;
    QList<QStringList> rows; // text values; NULL as a null QString
};

// The database as its superuser, through the private socket: to look behind
// the API, to move time (lock and expiry moments) and to try what a broader
// gateway than ours would let a signed-in caller send.
class SuperuserDb {
public:
    explicit SuperuserDb(const BackendEnv& env);
    ~SuperuserDb();

    [[nodiscard]] bool connected() const;
    SqlOutcome exec(const QString& sql, const QStringList& params = {}) const;

    // Runs sql as role "authenticated" with the claims of userId, the way
    // PostgREST does, inside a transaction that is always rolled back.
    SqlOutcome execAsUser(const QString& userId, const QString& sql,
                          const QStringList& params = {}) const;

private:
    std::unique_ptr<pg_conn, void (*)(pg_conn*)> conn_;
};

} // namespace vt::test
