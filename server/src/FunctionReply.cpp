#include "FunctionReply.h"

#include "HttpReplies.h"

#include <array>

namespace vt::server::function_reply {

namespace bhttp = boost::beast::http;

bool hopByHop(std::string_view name) {
    // The body has arrived whole already: no interim 100 reply is wanted.
    // The workers' relay secret is never a caller's to send or to see.
    constexpr std::array<std::string_view, 13> names = {"connection",
                                                        "keep-alive",
                                                        "proxy-authenticate",
                                                        "proxy-authorization",
                                                        "te",
                                                        "trailer",
                                                        "transfer-encoding",
                                                        "upgrade",
                                                        "host",
                                                        "content-length",
                                                        "x-forwarded-for",
                                                        "expect",
                                                        "x-vantoria-relay"};
    for (const auto known : names) {
        if (http::sameName(name, known)) {
            return true;
        }
    }
    return false;
}

http::Response relayed(const bhttp::response<bhttp::string_body>& reply) {
    http::Response response;
    const auto status = reply.result_int();
    if (status < 100 || status > 599) {
        replies::serviceError(response, 502, "function_failed",
                              "The function answered with no valid status.");
        return response;
    }
    response.status = static_cast<int>(status);
    for (const auto& field : reply) {
        const auto name = std::string(field.name_string());
        if (http::sameName(name, "content-type")) {
            response.contentType = std::string(field.value());
        } else if (!hopByHop(name) && !http::sameName(name, "date")) {
            response.setHeader(name, std::string(field.value()));
        }
    }
    response.body = reply.body();
    return response;
}

bool announcesTooMuch(const bhttp::response_parser<bhttp::string_body>& parser,
                      std::uint64_t limitBytes) {
    const auto length = parser.content_length();
    return length && *length > limitBytes;
}

std::optional<http::Response> relayed(std::string_view bytes, std::uint64_t limitBytes) {
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(limitBytes);
    boost::beast::error_code error;
    std::size_t used = 0;
    // The head alone first, then its announced length is checked, then the body.
    while (!error && !parser.is_header_done() && used < bytes.size()) {
        const auto step =
            parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), error);
        used += step;
        if (step == 0) {
            break;
        }
    }
    if (error || !parser.is_header_done() || announcesTooMuch(parser, limitBytes)) {
        return std::nullopt;
    }
    parser.eager(true);
    while (!error && !parser.is_done() && used < bytes.size()) {
        const auto step =
            parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), error);
        used += step;
        if (step == 0 || error == bhttp::error::need_more) {
            break;
        }
    }
    if (!parser.is_done() && (!error || error == bhttp::error::need_more)) {
        // The connection's end closes a reply framed by nothing else.
        error = {};
        parser.put_eof(error);
    }
    if (error || !parser.is_done() || parser.get().body().size() > limitBytes) {
        return std::nullopt;
    }
    return relayed(parser.get());
}

} // namespace vt::server::function_reply
