#include "LoopbackHttp.h"

#include "FunctionReply.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace vt::server::loopback {

namespace {
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = boost::asio::ip::tcp;
using unix_socket = boost::asio::local::stream_protocol;

constexpr std::chrono::seconds connectLimit(5);
constexpr std::uint64_t replyLimit = 16u * 1024 * 1024;

template <class Protocol>
Exchange exchangeOver(const typename Protocol::endpoint& endpoint,
                      bhttp::request<bhttp::string_body>& out, bool head,
                      std::chrono::seconds wallClock) {
    // Each call gets its own io_context. run returns once the handler chain stops, so the calling
    // thread blocks for the whole exchange.
    boost::asio::io_context io;
    beast::basic_stream<Protocol> stream(io);
    // Bounded too: Boost 1.74's parser skips its body limit on eager reads.
    beast::flat_buffer buffer(replyLimit + 64 * 1024);
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(replyLimit);
    // A reply to HEAD announces a body it does not carry.
    parser.skip(head);
    beast::error_code failed;
    bool connected = false;
    // The connect phase gets 5 s; after a successful connect the timer is reset to wallClock,
    // which then covers both the write and the whole reply.
    stream.expires_after(connectLimit);
    // The handlers capture locals by reference; this holds because io.run finishes before any of
    // them goes out of scope.
    stream.async_connect(endpoint, [&](beast::error_code error) {
        if (error) {
            failed = error;
            return;
        }
        connected = true;
        stream.expires_after(wallClock);
        bhttp::async_write(stream, out, [&](beast::error_code error, std::size_t) {
            if (error) {
                failed = error;
                return;
            }
            // The head first: a body announced over the limit is never read.
            bhttp::async_read_header(
                stream, buffer, parser, [&](beast::error_code error, std::size_t) {
                    // An oversized announced body is reported as body_limit, so it ends as Failed
                    // and is never read.
                    if (!error && function_reply::announcesTooMuch(parser, replyLimit)) {
                        error = bhttp::error::body_limit;
                    }
                    if (error) {
                        failed = error;
                        return;
                    }
                    bhttp::async_read(
                        stream, buffer, parser,
                        [&](beast::error_code error, std::size_t) { failed = error; });
                });
        });
    });
    io.run();

    // A connect that is refused and one that times out both count as Unreachable.
    if (!connected) {
        return {Exchange::Outcome::Unreachable, {}};
    }
    // A timeout after connecting, whether while writing or reading, is reported as TimedOut.
    if (failed == beast::error::timeout) {
        return {Exchange::Outcome::TimedOut, {}};
    }
    if (failed) {
        return {Exchange::Outcome::Failed, {}};
    }
    return {Exchange::Outcome::Answered, function_reply::relayed(parser.get())};
}
} // namespace

Exchange exchange(const Peer& peer, const std::string& target, const http::Request& request,
                  const http::Headers& added, std::chrono::seconds wallClock) {
    bhttp::request<bhttp::string_body> out;
    out.version(11);
    out.method_string(request.method);
    out.target(target);
    for (const auto& [field, value] : request.headers) {
        if (!function_reply::hopByHop(field)) {
            out.insert(field, value);
        }
    }
    // Connection is forced to close after copying, and the added headers are set last, so each
    // replaces any copied header of the same name.
    out.set(bhttp::field::connection, "close");
    for (const auto& [field, value] : added) {
        out.set(field, value);
    }
    out.body() = request.body;
    // This sets the length headers to match the copied body.
    out.prepare_payload();

    const bool head = request.method == "HEAD";
    if (const auto* port = std::get_if<int>(&peer)) {
        out.set(bhttp::field::host, "127.0.0.1:" + std::to_string(*port));
        return exchangeOver<tcp>(
            {boost::asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(*port)},
            out, head, wallClock);
    }
    out.set(bhttp::field::host, "localhost");
    return exchangeOver<unix_socket>(unix_socket::endpoint(std::get<std::string>(peer)), out, head,
                                     wallClock);
}

} // namespace vt::server::loopback
