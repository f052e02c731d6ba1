// A request off the wire: HTTP framing with the server's limits, the head
// turned into a request, and every reader of its headers.
#include "FunctionRelay.h"
#include "FunctionRoutes.h"
#include "Gateway.h"
#include "Identity.h"
#include "ProjectKeys.h"
#include "RequestHead.h"

#include <boost/beast/http/parser.hpp>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vt::server;
    namespace bhttp = boost::beast::http;
    bhttp::request_parser<bhttp::string_body> parser;
    parser.header_limit(16 * 1024);
    parser.body_limit(64 * 1024);
    parser.eager(true);
    boost::beast::error_code error;
    std::size_t used = 0;
    while (!error && !parser.is_done() && used < size) {
        const auto step = parser.put(boost::asio::buffer(data + used, size - used), error);
        used += step;
        if (step == 0 || error == bhttp::error::need_more) {
            break;
        }
        if (parser.is_header_done() && !parser.is_done() &&
            request_head::checkFraming(parser.get())) {
            return 0;
        }
    }
    if (error || !parser.is_done() || request_head::checkFraming(parser.get())) {
        return 0;
    }
    (void)request_head::expectsContinue(parser.get());
    auto message = parser.release();
    auto converted = request_head::toRequest(message, "127.0.0.1", 64);
    auto* request = std::get_if<http::Request>(&converted);
    if (request == nullptr) {
        return 0;
    }
    const FunctionRelay relay(std::string(40, 'r'));
    relay.admit(*request);
    (void)requestHeadersJson(*request);
    (void)callerKey(*request, projectKeys());
    (void)checkApiKey(*request, projectKeys(), 1'800'000'000);
    (void)identify(*request, projectKeys(), 1'800'000'000);
    http::Response response;
    (void)jwtRefused(*request, projectKeys(), response);
    return 0;
}
