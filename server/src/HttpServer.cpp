#include "HttpServer.h"

#include "HttpSession.h"

#include <boost/asio/strand.hpp>

#include <sys/socket.h>

namespace vt::server {

namespace net = boost::asio;
using net::ip::tcp;

namespace {
constexpr int sendBufferBytes = 128 * 1024;
}

HttpServer::HttpServer(net::io_context& io, Lane lane, HttpLimits limits, Dispatch dispatch,
                       CallerKey callerKey)
    : io_(io), lane_(std::move(lane)), limits_(limits), dispatch_(std::move(dispatch)),
      callerKey_(std::move(callerKey)), acceptor_(io), retry_(io),
      shared_(std::make_shared<Shared>(limits_)) {}

int HttpServer::bind(const std::string& host, int port, bool anyPortIfTaken) {
    boost::system::error_code error;
    const auto address =
        net::ip::make_address(host == "localhost" ? std::string("127.0.0.1") : host, error);
    if (error) {
        return 0;
    }
    const auto tryPort = [&](int candidate) {
        boost::system::error_code failure;
        acceptor_.close(failure);
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(candidate));
        acceptor_.open(endpoint.protocol(), failure);
        // Address reuse only: SO_REUSEPORT would let a second server share the port.
        acceptor_.set_option(tcp::acceptor::reuse_address(true), failure);
        if (!failure) {
            acceptor_.bind(endpoint, failure);
        }
        if (!failure) {
            acceptor_.listen(1024, failure);
        }
        return failure ? 0 : static_cast<int>(acceptor_.local_endpoint().port());
    };
    int bound = tryPort(port);
    if (bound == 0 && port != 0 && anyPortIfTaken) {
        bound = tryPort(0);
    }
    return bound;
}

int HttpServer::adopt(int listeningFd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(listeningFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (address.ss_family != AF_INET && address.ss_family != AF_INET6)) {
        return 0;
    }
    boost::system::error_code error;
    acceptor_.assign(address.ss_family == AF_INET ? tcp::v4() : tcp::v6(), listeningFd, error);
    if (error) {
        return 0;
    }
    const auto endpoint = acceptor_.local_endpoint(error);
    return error || !endpoint.address().is_loopback() ? 0 : static_cast<int>(endpoint.port());
}

void HttpServer::start() {
    accept();
}

void HttpServer::stop() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
}

void HttpServer::accept() {
    acceptor_.async_accept(
        net::make_strand(io_), [this](boost::system::error_code error, tcp::socket socket) {
            if (error == net::error::operation_aborted || !acceptor_.is_open()) {
                return;
            }
            if (error) {
                // Out of file descriptors, say: try again shortly rather than spin.
                retry_.expires_after(std::chrono::milliseconds(100));
                retry_.async_wait([this](boost::system::error_code waited) {
                    if (!waited) {
                        accept();
                    }
                });
                return;
            }
            socket.set_option(tcp::no_delay(true), error);
            // A fixed send buffer: the kernel then holds a bounded part of a
            // reply, and the rest counts against the budget of unsent bytes.
            socket.set_option(net::socket_base::send_buffer_size(sendBufferBytes), error);
            serveConnection(std::move(socket), lane_, limits_, dispatch_, callerKey_, shared_);
            accept();
        });
}

} // namespace vt::server
