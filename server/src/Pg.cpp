#include "Pg.h"

#include <poll.h>

#include <algorithm>
#include <thread>

namespace vt::server::pg {

namespace {
std::string field(const PGresult* result, int code) {
    const char* value = PQresultErrorField(result, code);
    return value == nullptr ? std::string() : std::string(value);
}

bool succeeded(const PGresult* result) {
    const auto status = result == nullptr ? PGRES_FATAL_ERROR : PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// An error that ends the database session (the database shutting down or
// restarting, the session terminated): a fault of the connection, not of the
// statement.
bool endsSession(const PGresult* result) {
    const auto severity = field(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    return severity == "FATAL" || severity == "PANIC";
}

[[noreturn]] void throwFailure(PGconn* conn, const PGresult* result) {
    if (result != nullptr && PQresultStatus(result) == PGRES_FATAL_ERROR &&
        PQstatus(conn) == CONNECTION_OK && !field(result, PG_DIAG_SQLSTATE).empty() &&
        !endsSession(result)) {
        throw ServerError(field(result, PG_DIAG_SQLSTATE), field(result, PG_DIAG_MESSAGE_PRIMARY),
                          field(result, PG_DIAG_MESSAGE_DETAIL),
                          field(result, PG_DIAG_MESSAGE_HINT));
    }
    throw ConnectionError(PQerrorMessage(conn));
}

std::vector<const char*> values(const Params& params) {
    std::vector<const char*> pointers;
    pointers.reserve(params.size());
    for (const auto& param : params) {
        pointers.push_back(param ? param->c_str() : nullptr);
    }
    return pointers;
}

// Results of a pipeline are read in the order sent: a prepare (when the
// statement is new) and then the statement itself.
struct Sent {
    std::string newName; // set when this send also prepared the statement
};

constexpr std::size_t maxPrepared = 64;

// How long a cancelled statement may take to end before its connection is
// dropped.
constexpr std::chrono::seconds cancelGrace(1);

bool isCancelled(const PGresult* result) {
    return result != nullptr && field(result, PG_DIAG_SQLSTATE) == "57014";
}
} // namespace

Connection::Connection(Settings settings, Deadline deadline)
    : settings_(std::move(settings)), deadline_(deadline), conn_(nullptr, &PQfinish) {
    connect();
}

void Connection::connect() {
    std::vector<const char*> keywords;
    std::vector<const char*> settingValues;
    for (const auto& [keyword, value] : settings_) {
        keywords.push_back(keyword.c_str());
        settingValues.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    settingValues.push_back(nullptr);
    prepared_.clear();
    conn_.reset(PQconnectStartParams(keywords.data(), settingValues.data(), 0));
    if (!conn_ || PQstatus(conn_.get()) == CONNECTION_BAD) {
        const std::string message = conn_ ? PQerrorMessage(conn_.get()) : "out of memory";
        conn_.reset();
        throw ConnectionError(message);
    }
    for (;;) {
        const auto state = PQconnectPoll(conn_.get());
        if (state == PGRES_POLLING_OK) {
            break;
        }
        if (state == PGRES_POLLING_FAILED) {
            const std::string message = PQerrorMessage(conn_.get());
            conn_.reset();
            throw ConnectionError(message);
        }
        await(state == PGRES_POLLING_READING ? POLLIN : POLLOUT);
    }
    if (PQsetnonblocking(conn_.get(), 1) != 0) {
        const std::string message = PQerrorMessage(conn_.get());
        conn_.reset();
        throw ConnectionError(message);
    }
    timedOut_ = false;
}

void Connection::drop() {
    conn_.reset();
    prepared_.clear();
    cancelling_ = false;
}

void Connection::giveUp() {
    drop();
    timedOut_ = true;
    throw Timeout("the database did not answer in time");
}

bool Connection::startCancel() {
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
        return false;
    }
    PGcancel* cancel = PQgetCancel(conn_.get());
    if (cancel == nullptr) {
        return false;
    }
    std::promise<void> sent;
    cancelSent_ = sent.get_future();
    try {
        std::thread([cancel, sent = std::move(sent)]() mutable {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
            sent.set_value();
        }).detach();
    } catch (const std::system_error&) {
        PQfreeCancel(cancel);
        return false;
    }
    return true;
}

void Connection::await(short events) {
    // In slices, so that a stopping server need not wait for the deadline.
    constexpr std::chrono::milliseconds slice(100);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto toDeadline =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now);
        if (!cancelling_ && (toDeadline.count() <= 0 || (abort_ != nullptr && *abort_))) {
            // A statement may be running (waiting on a lock, say): closing
            // the connection would let it go on and commit later, so it is
            // cancelled and its end awaited.
            if (!startCancel()) {
                giveUp();
            }
            cancelling_ = true;
            cancelDeadline_ = now + cancelGrace;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            (cancelling_ ? cancelDeadline_ : deadline_) - now);
        if (left.count() <= 0) {
            giveUp();
        }
        pollfd watched{PQsocket(conn_.get()), events, 0};
        if (::poll(&watched, 1, static_cast<int>(std::min(left, slice).count())) != 0) {
            return;
        }
    }
}

void Connection::flush() {
    for (;;) {
        const int pending = PQflush(conn_.get());
        if (pending == 0) {
            return;
        }
        if (pending < 0) {
            throw ConnectionError(PQerrorMessage(conn_.get()));
        }
        await(POLLIN | POLLOUT);
        if (PQconsumeInput(conn_.get()) == 0) {
            throw ConnectionError(PQerrorMessage(conn_.get()));
        }
    }
}

PGresult* Connection::nextResult() {
    while (PQisBusy(conn_.get()) == 1) {
        await(POLLIN);
        if (PQconsumeInput(conn_.get()) == 0) {
            throw ConnectionError(PQerrorMessage(conn_.get()));
        }
    }
    return PQgetResult(conn_.get());
}

Result Connection::exec(const std::string& sql, const Params& params) {
    auto results = pipeline({{sql, params}});
    return std::move(results.front());
}

std::string Connection::preparedName(const std::string& sql) const {
    const auto found = prepared_.find(sql);
    if (found != prepared_.end()) {
        return found->second;
    }
    return prepared_.size() < maxPrepared ? "vt_" + std::to_string(prepared_.size())
                                          : std::string();
}

std::vector<Result> Connection::pipeline(const std::vector<Statement>& statements) {
    if (!conn_) {
        throw ConnectionError("the database connection was dropped");
    }
    PGconn* conn = conn_.get();
    cancelling_ = false;
    if (PQenterPipelineMode(conn) != 1) {
        throw ConnectionError(PQerrorMessage(conn));
    }
    std::vector<Sent> sent;
    std::unordered_map<std::string, std::string> preparing;
    bool ok = true;
    for (const auto& statement : statements) {
        auto name = preparedName(statement.sql);
        const auto pointers = values(statement.params);
        const int count = static_cast<int>(pointers.size());
        Sent entry;
        if (const auto pending = preparing.find(statement.sql); pending != preparing.end()) {
            name = pending->second;
        } else if (!name.empty() && !prepared_.contains(statement.sql)) {
            name += '_';
            name += std::to_string(preparing.size());
            ok =
                ok && PQsendPrepare(conn, name.c_str(), statement.sql.c_str(), count, nullptr) == 1;
            preparing.emplace(statement.sql, name);
            entry.newName = name;
        }
        ok = ok && (name.empty() ? PQsendQueryParams(conn, statement.sql.c_str(), count, nullptr,
                                                     pointers.data(), nullptr, nullptr, 0)
                                 : PQsendQueryPrepared(conn, name.c_str(), count, pointers.data(),
                                                       nullptr, nullptr, 0)) == 1;
        sent.push_back(entry);
    }
    if (!ok || PQpipelineSync(conn) != 1) {
        throw ConnectionError(PQerrorMessage(conn));
    }
    flush();

    const auto next = [this, conn] {
        Result result(nextResult());
        if (result.raw() == nullptr) {
            throw ConnectionError(PQerrorMessage(conn));
        }
        // Each result ends with a null one.
        while (PGresult* extra = nextResult()) {
            PQclear(extra);
        }
        return result;
    };
    std::vector<Result> results;
    results.reserve(statements.size());
    std::optional<Result> failure; // the first result that failed, prepare or statement
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (!sent[i].newName.empty()) {
            auto prepared = next();
            if (succeeded(prepared.raw())) {
                prepared_.emplace(statements[i].sql, sent[i].newName);
            } else if (!failure) {
                failure.emplace(std::move(prepared));
            }
        }
        results.push_back(next());
        if (!failure && !succeeded(results.back().raw())) {
            failure.emplace(std::move(results.back()));
        }
    }
    const Result sync(nextResult());
    if (sync.raw() == nullptr || PQresultStatus(sync.raw()) != PGRES_PIPELINE_SYNC ||
        PQexitPipelineMode(conn) != 1) {
        throw ConnectionError(PQerrorMessage(conn));
    }
    if (cancelling_) {
        cancelling_ = false;
        // The cancel request must be in before the connection serves another
        // use, or it could stop that one instead.
        const bool sent = cancelSent_.wait_until(cancelDeadline_) == std::future_status::ready;
        if (failure && isCancelled(failure->raw())) {
            if (!sent) {
                drop();
            }
            timedOut_ = true;
            throw Timeout("the database did not answer in time; the statement was cancelled");
        }
        // The statement ended before the cancel reached it: its outcome
        // stands, late as it is.
        if (!sent) {
            timedOut_ = false;
            if (failure) {
                try {
                    throwFailure(conn, failure->raw());
                } catch (...) {
                    drop();
                    throw;
                }
            }
            drop();
            return results;
        }
    }
    timedOut_ = false;
    if (failure) {
        throwFailure(conn, failure->raw());
    }
    return results;
}

void Connection::recover() {
    PGconn* conn = conn_.get();
    if (conn == nullptr) {
        return;
    }
    if (PQstatus(conn) != CONNECTION_OK || PQpipelineStatus(conn) != PQ_PIPELINE_OFF) {
        drop();
        return;
    }
    if (PQtransactionStatus(conn) != PQTRANS_IDLE) {
        // A rollback gets a second of its own even when the request's
        // deadline has passed.
        deadline_ = std::max(deadline_, std::chrono::steady_clock::now() + std::chrono::seconds(1));
        try {
            exec("ROLLBACK");
        } catch (const std::exception&) {
            drop();
            return;
        }
        if (PQtransactionStatus(conn_.get()) != PQTRANS_IDLE) {
            drop();
        }
    }
}

bool Connection::alive() {
    // An idle connection has nothing to read, unless the database ended the
    // session meanwhile (a restart, say): then its last words and the end of
    // the stream are waiting, in reads of their own.
    for (int read = 0; read < 4; ++read) {
        if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
            return false;
        }
        pollfd watched{PQsocket(conn_.get()), POLLIN, 0};
        if (::poll(&watched, 1, 0) == 0) {
            return true;
        }
        if (PQconsumeInput(conn_.get()) == 0) {
            return false;
        }
    }
    return PQstatus(conn_.get()) == CONNECTION_OK;
}

bool Connection::ensureConnected() {
    if (alive()) {
        return true;
    }
    drop();
    try {
        connect();
    } catch (const ConnectionError&) {
        return false;
    }
    return true;
}

} // namespace vt::server::pg
