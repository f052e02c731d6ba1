/*
 * Opens a single libpq connection from the environment's PG settings and runs parameterised SQL on
 * it, returning success, the error's SQLSTATE and message, and every row as text. execAsUser
 * reuses exec for begin, local role and claim settings, the statement and a rollback on that same
 * connection, so the user's view is tried without leaving changes.
 */
#include "SuperuserDb.h"

#include <libpq-fe.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace vt::test {

// The connection starts null with PQfinish as its deleter, so it is closed when the object goes; a
// failed connect is seen only through connected().
SuperuserDb::SuperuserDb(const BackendEnv& env) : conn_(nullptr, &PQfinish) {
    const auto host = env.value("PGHOST").toStdString();
    const auto port = env.value("PGPORT").toStdString();
    const auto database = env.value("PGDATABASE").toStdString();
    const auto user = env.value("PGUSER").toStdString();
    // Both arrays end in nullptr as libpq requires; the options entry fixes the session time zone
    // to UTC, so timestamps come back as text in UTC.
    const char* keywords[] = {"host", "port", "dbname", "user", "options", nullptr};
    const char* values[] = {host.c_str(), port.c_str(),      database.c_str(),
                            user.c_str(), "-c TimeZone=UTC", nullptr};
    conn_.reset(PQconnectdbParams(keywords, values, 0));
}

SuperuserDb::~SuperuserDb() = default;

bool SuperuserDb::connected() const {
    return PQstatus(conn_.get()) == CONNECTION_OK;
}

SqlOutcome SuperuserDb::exec(const QString& sql, const QStringList& params) const {
    // The converted strings must outlive PQexecParams, because `pointers` only points into them.
    std::vector<std::string> texts;
    for (const auto& param : params) {
        texts.push_back(param.toStdString());
    }
    std::vector<const char*> pointers;
    for (const auto& text : texts) {
        pointers.push_back(text.c_str());
    }
    // Null type and length arrays let the server infer parameter types from text values; the final
    // 0 asks for results as text.
    PGresult* result =
        PQexecParams(conn_.get(), sql.toUtf8().constData(), static_cast<int>(pointers.size()),
                     nullptr, pointers.data(), nullptr, nullptr, 0);
    SqlOutcome outcome;
    const auto status = PQresultStatus(result);
    outcome.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!outcome.ok) {
        // Error fields are read only on failure; an absent field gives an empty QString.
        outcome.sqlstate = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        outcome.message = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    }
    // A failed statement has no rows, so `rows` stays empty.
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList values;
        for (int column = 0; column < PQnfields(result); ++column) {
            values << (PQgetisnull(result, row, column)
                           ? QString()
                           : QString::fromUtf8(PQgetvalue(result, row, column)));
        }
        outcome.rows << values;
    }
    PQclear(result);
    return outcome;
}

SqlOutcome SuperuserDb::execAsUser(const QString& userId, const QString& sql,
                                   const QStringList& params) const {
    const auto claims = QJsonDocument(QJsonObject{{"sub", userId}, {"role", "authenticated"}})
                            .toJson(QJsonDocument::Compact);
    exec("begin");
    // The third argument true makes both settings local to the transaction, so the rollback undoes
    // them along with any changes; the outcome of these set-up statements is not checked.
    exec("select set_config('role', 'authenticated', true), "
         "set_config('request.jwt.claims', $1, true)",
         {QString::fromUtf8(claims)});
    auto outcome = exec(sql, params);
    exec("rollback");
    return outcome;
}

} // namespace vt::test
