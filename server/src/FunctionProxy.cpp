#include "FunctionProxy.h"

#include "FunctionReply.h"
#include "HttpReplies.h"
#include "UrlCodec.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>

namespace vt::server {

namespace {
namespace beast = boost::beast;
namespace bhttp = beast::http;
using unix_socket = boost::asio::local::stream_protocol;

// What the platform allows a function at most: its wall-clock limit, and a
// reply size far above any of ours.
constexpr std::chrono::seconds connectLimit(5);
constexpr std::chrono::seconds wallClockLimit(150);
constexpr std::uint64_t replyLimit = 16u * 1024 * 1024;

// The target as the worker sees it: /<name>[/rest][?query].
std::string workerTarget(const std::string& name, const http::Request& request) {
    const std::string prefix = "/functions/v1/" + name;
    std::string target = "/" + name + url::encode(request.path.substr(prefix.size()), true);
    char separator = '?';
    for (const auto& [key, value] : request.params) {
        target += separator + url::encode(key, false) + '=' + url::encode(value, false);
        separator = '&';
    }
    return target;
}

http::Response failure(int status, const char* code, const char* message) {
    http::Response response;
    replies::serviceError(response, status, code, message);
    return response;
}
} // namespace

http::Response forwardToFunction(const std::string& socketPath, const std::string& name,
                                 const http::Request& request) {
    bhttp::request<bhttp::string_body> out;
    out.version(11);
    out.method_string(request.method);
    out.target(workerTarget(name, request));
    for (const auto& [field, value] : request.headers) {
        if (!function_reply::hopByHop(field)) {
            out.insert(field, value);
        }
    }
    out.set(bhttp::field::host, "localhost");
    out.set(bhttp::field::connection, "close");
    out.set("X-Forwarded-For", request.clientAddress);
    out.body() = request.body;
    out.prepare_payload();

    boost::asio::io_context io;
    beast::basic_stream<unix_socket> stream(io);
    // Bounded too: Boost 1.74's parser skips its body limit on eager reads.
    beast::flat_buffer buffer(replyLimit + 64 * 1024);
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(replyLimit);
    // A reply to HEAD announces a body it does not carry.
    parser.skip(request.method == "HEAD");
    beast::error_code failed;
    bool connected = false;
    stream.expires_after(connectLimit);
    stream.async_connect(unix_socket::endpoint(socketPath), [&](beast::error_code error) {
        if (error) {
            failed = error;
            return;
        }
        connected = true;
        stream.expires_after(wallClockLimit);
        bhttp::async_write(stream, out, [&](beast::error_code error, std::size_t) {
            if (error) {
                failed = error;
                return;
            }
            // The head first: a body announced over the limit is never read.
            bhttp::async_read_header(
                stream, buffer, parser, [&](beast::error_code error, std::size_t) {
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

    if (!connected) {
        return failure(503, "function_unavailable", "The function is not running.");
    }
    if (failed == beast::error::timeout) {
        return failure(504, "function_timeout", "The function did not answer in time.");
    }
    if (failed) {
        return failure(502, "function_failed", "The function ended without an answer.");
    }
    return function_reply::relayed(parser.get());
}

} // namespace vt::server
