#include "LoopbackHttp.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>

namespace vt::server::loopback {

namespace {
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = boost::asio::ip::tcp;

constexpr std::chrono::seconds connectLimit(5);
constexpr std::uint64_t replyLimit = 16u * 1024 * 1024;

bool hopByHop(std::string_view name, std::string_view dropped) {
    // The body has arrived whole already: no interim 100 reply is wanted.
    constexpr std::array<std::string_view, 12> names = {
        "connection", "keep-alive",     "proxy-authenticate", "proxy-authorization",
        "te",         "trailer",        "transfer-encoding",  "upgrade",
        "host",       "content-length", "x-forwarded-for",    "expect"};
    for (const auto known : names) {
        if (http::sameName(name, known)) {
            return true;
        }
    }
    return !dropped.empty() && http::sameName(name, dropped);
}
} // namespace

Exchange exchange(int port, const std::string& target, const http::Request& request,
                  const http::Headers& added, std::string_view dropped,
                  std::chrono::seconds wallClock) {
    bhttp::request<bhttp::string_body> out;
    out.version(11);
    out.method_string(request.method);
    out.target(target);
    for (const auto& [field, value] : request.headers) {
        if (!hopByHop(field, dropped)) {
            out.insert(field, value);
        }
    }
    out.set(bhttp::field::host, "127.0.0.1:" + std::to_string(port));
    out.set(bhttp::field::connection, "close");
    for (const auto& [field, value] : added) {
        out.set(field, value);
    }
    out.body() = request.body;
    out.prepare_payload();

    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    beast::flat_buffer buffer;
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(replyLimit);
    // A reply to HEAD announces a body it does not carry.
    parser.skip(request.method == "HEAD");
    beast::error_code failed;
    bool connected = false;
    stream.expires_after(connectLimit);
    stream.async_connect(
        tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"),
                      static_cast<unsigned short>(port)),
        [&](beast::error_code error) {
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
                bhttp::async_read(stream, buffer, parser,
                                  [&](beast::error_code error, std::size_t) { failed = error; });
            });
        });
    io.run();

    if (!connected) {
        return {Exchange::Outcome::Unreachable, {}};
    }
    if (failed == beast::error::timeout) {
        return {Exchange::Outcome::TimedOut, {}};
    }
    if (failed) {
        return {Exchange::Outcome::Failed, {}};
    }
    const auto& reply = parser.get();
    Exchange result{Exchange::Outcome::Answered, {}};
    auto& response = result.response;
    response.status = static_cast<int>(reply.result_int());
    for (const auto& field : reply) {
        const auto fieldName = std::string(field.name_string());
        if (http::sameName(fieldName, "content-type")) {
            response.contentType = std::string(field.value());
        } else if (!hopByHop(fieldName, dropped) && !http::sameName(fieldName, "date")) {
            response.setHeader(fieldName, std::string(field.value()));
        }
    }
    response.body = reply.body();
    return result;
}

} // namespace vt::server::loopback
