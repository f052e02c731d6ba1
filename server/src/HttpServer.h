#pragma once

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
    std::chrono::milliseconds queueWaitLimit{5000}; // a request waiting longer gets 503
};

// HTTP/1.1 over asynchronous sockets: one thread serves every connection,
// however slow; complete requests go to the work queue, whose handlers may
// block. Byte ranges, compressed bodies and pipelining are not spoken.
class HttpServer {
public:
    using Dispatch = std::function<http::Response(http::Request&)>;

    HttpServer(boost::asio::io_context& io, WorkQueue& work, HttpLimits limits, Dispatch dispatch);

    // Binds host:port (0: any free port); when that port is taken and
    // anyPortIfTaken holds, any free one. Returns the port, or 0.
    int bind(const std::string& host, int port, bool anyPortIfTaken);
    void start();
    // Closes the listening socket; open connections end with the io_context.
    void stop();

    [[nodiscard]] std::size_t connections() const { return *connections_; }

private:
    void accept();

    boost::asio::io_context& io_;
    WorkQueue& work_;
    const HttpLimits limits_;
    const Dispatch dispatch_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    std::shared_ptr<std::atomic<std::size_t>> connections_;
};

} // namespace vt::server
