#pragma once

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <future>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// A thin, exception-based layer over libpq. Every value travels as a
// parameter; SQL text never carries input.
namespace vt::server::pg {

// An error the database reported for a statement.
class ServerError : public std::runtime_error {
public:
    ServerError(std::string sqlstate, const std::string& message, std::string detail,
                std::string hint)
        : std::runtime_error(message), sqlstate(std::move(sqlstate)), detail(std::move(detail)),
          hint(std::move(hint)) {}

    const std::string sqlstate;
    const std::string detail;
    const std::string hint;
};

// The connection itself failed (the database went away or never answered).
class ConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database did not answer before the deadline. The statement was
// cancelled (nothing it did stays), or, when even that went unanswered, the
// connection was dropped.
class Timeout : public ConnectionError {
public:
    using ConnectionError::ConnectionError;
};

using Params = std::vector<std::optional<std::string>>;

struct Statement {
    std::string sql;
    Params params;
};

class Result {
public:
    explicit Result(PGresult* result) : result_(result, &PQclear) {}

    [[nodiscard]] const PGresult* raw() const { return result_.get(); }
    [[nodiscard]] int rows() const { return PQntuples(result_.get()); }
    [[nodiscard]] bool isNull(int row, int column) const {
        return PQgetisnull(result_.get(), row, column) != 0;
    }
    [[nodiscard]] std::string text(int row, int column) const {
        return PQgetvalue(result_.get(), row, column);
    }

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

// Connection settings as libpq keywords (host, port, dbname, user, ...).
using Settings = std::map<std::string, std::string>;

using Deadline = std::chrono::steady_clock::time_point;

class Connection {
public:
    // Connects, or throws ConnectionError when that fails or takes past the
    // deadline.
    explicit Connection(Settings settings, Deadline deadline = Deadline::max());

    // Every wait for the database ends by then (Timeout): a statement still
    // running is cancelled, and its outcome awaited a little longer, so that
    // a use that failed leaves nothing behind; set by the pool for each use.
    void setDeadline(Deadline deadline) { deadline_ = deadline; }
    // While *abort holds, every wait ends at once (with Timeout).
    void setAbortFlag(const std::atomic<bool>* abort) { abort_ = abort; }
    // Whether the last wait for the database ran out; cleared by an answer.
    [[nodiscard]] bool timedOut() const { return timedOut_; }

    // Runs one statement (in its own transaction unless one is open).
    Result exec(const std::string& sql, const Params& params = {});

    // Sends all statements in one round trip; unless a transaction is open
    // they run as one that commits when all succeed. Throws the first
    // failure. Statements are prepared on first use and reused after.
    std::vector<Result> pipeline(const std::vector<Statement>& statements);

    // Brings a connection back to a clean state after a failed use: rolls
    // back what is open, drops what is broken (never waiting long for it).
    void recover();
    // Reconnects when the connection broke, was dropped, or was ended by the
    // database while idle; false if that failed before the deadline.
    bool ensureConnected();

private:
    // Whether the idle connection is still open at both ends.
    bool alive();
    // The name a statement is prepared under, or empty to send it unprepared.
    std::string preparedName(const std::string& sql) const;
    void connect();
    void drop();
    // Waits until the socket is ready (POLLIN or POLLOUT). At the deadline
    // it asks the database to cancel what runs and waits a while more; then
    // drops the connection and throws Timeout.
    void await(short events);
    // Sends the cancel request from a thread of its own: a database that
    // does not answer must not hold the caller past the grace period.
    bool startCancel();
    [[noreturn]] void giveUp();
    void flush();
    PGresult* nextResult();

    Settings settings_;
    Deadline deadline_;
    bool timedOut_ = false;
    bool cancelling_ = false;
    Deadline cancelDeadline_;
    std::future<void> cancelSent_;
    const std::atomic<bool>* abort_ = nullptr;
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_;
    std::unordered_map<std::string, std::string> prepared_; // SQL text to statement name
};

// An explicit transaction for work that must sit between statements (such as
// writing a mail before the commit). Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection) : connection_(connection) {
        connection_.exec("BEGIN");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (!committed_) {
            connection_.recover();
        }
    }

    void commit() {
        connection_.exec("COMMIT");
        committed_ = true;
    }

private:
    Connection& connection_;
    bool committed_ = false;
};

} // namespace vt::server::pg
