#pragma once

#include "ConnectionTable.h"
#include "HttpMessage.h"
#include "WorkQueue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vt::server {

struct HttpLimits {
    std::size_t headerBytes = 16 * 1024; // request line and header fields together
    std::size_t headerCount = 64;
    std::size_t bodyBytes = 64 * 1024;    // after chunked decoding
    std::chrono::seconds readTimeout{10}; // an idle connection, or one whole request
    std::chrono::seconds writeTimeout{10};
    std::size_t maxConnections = 4096;
    std::size_t connectionsPerAddress = 1024;
    std::chrono::milliseconds queueWaitLimit{5000}; // a request waiting longer gets 503
    // Reply bytes built but not yet handed to the network, over all
    // connections; a reply that does not fit becomes a 503.
    std::size_t unsentReplyBytes = 64 * 1024 * 1024;
};

// HTTP/1.1 over asynchronous sockets: one thread serves every connection,
// however slow; complete requests go to the work queue, whose handlers may
// block. Byte ranges, compressed bodies and pipelining are not spoken.
class HttpServer {
public:
    using Dispatch = std::function<http::Response(http::Request&)>;
    // Whom a request serves (a person, or a client address), for taking
    // turns in the work queue.
    using CallerKey = std::function<std::string(const http::Request&)>;
    // The work queue a request's handler runs on: one a database pool, so that
    // requests waiting for one pool never hold the threads of another's.
    using Lane = std::function<WorkQueue&(const http::Request&)>;

    HttpServer(boost::asio::io_context& io, Lane lane, HttpLimits limits, Dispatch dispatch,
               CallerKey callerKey);

    // Binds host:port (0: any free port); when that port is taken and
    // anyPortIfTaken holds, any free one. Returns the port, or 0.
    int bind(const std::string& host, int port, bool anyPortIfTaken);
    // Serves on a listening socket bound by someone else (who keeps the port
    // while this server restarts). Returns its port, or 0.
    int adopt(int listeningFd);
    void start();
    // Closes the listening socket; open connections end with the io_context.
    void stop();

    [[nodiscard]] std::size_t connections() const { return shared_->table.size(); }

    // What every connection of this server shares.
    struct Shared {
        explicit Shared(const HttpLimits& limits)
            : table(limits.maxConnections, limits.connectionsPerAddress) {}
        ConnectionTable table;
        std::atomic<std::size_t> unsentReplyBytes = 0;
    };

private:
    void accept();

    boost::asio::io_context& io_;
    const Lane lane_;
    const HttpLimits limits_;
    const Dispatch dispatch_;
    const CallerKey callerKey_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    std::shared_ptr<Shared> shared_;
};

} // namespace vt::server
