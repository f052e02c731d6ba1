#include "RequestHead.h"

#include "UrlCodec.h"

#include <cctype>

namespace vt::server::request_head {

namespace bhttp = boost::beast::http;

namespace {
std::string trimmedLower(boost::beast::string_view value) {
    std::string_view text(value.data(), value.size());
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    std::string lower(text);
    for (auto& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}
} // namespace

std::optional<Refusal> checkFraming(const bhttp::request_header<>& head) {
    for (const auto& field : head) {
        if (field.name() == bhttp::field::transfer_encoding &&
            trimmedLower(field.value()) != "chunked") {
            return Refusal{400, "Unsupported transfer encoding"};
        }
    }
    if (head.count(bhttp::field::transfer_encoding) > 1 ||
        (head.count(bhttp::field::transfer_encoding) == 1 &&
         head.count(bhttp::field::content_length) > 0)) {
        return Refusal{400, "Unsupported transfer encoding"};
    }
    return std::nullopt;
}

bool expectsContinue(const bhttp::request_header<>& head) {
    const auto expect = head.find(bhttp::field::expect);
    return expect != head.end() && trimmedLower(expect->value()) == "100-continue";
}

std::variant<http::Request, Refusal> toRequest(bhttp::request<bhttp::string_body>& message,
                                               const std::string& clientAddress,
                                               std::size_t headerCount) {
    http::Request request;
    request.received = std::chrono::steady_clock::now();
    request.clientAddress = clientAddress;
    request.method = message.method() == bhttp::verb::head ? std::string("GET")
                                                           : std::string(message.method_string());
    const std::string_view target(message.target().data(), message.target().size());
    const auto question = target.find('?');
    auto path = url::decode(target.substr(0, question), false);
    auto params = question == std::string_view::npos ? std::optional<http::Params>(http::Params())
                                                     : url::parseQuery(target.substr(question + 1));
    if (!target.starts_with('/') || !path || !params) {
        return Refusal{400, "Bad request"};
    }
    request.path = std::move(*path);
    request.params = std::move(*params);
    for (const auto& field : message) {
        if (request.headers.size() == headerCount) {
            return Refusal{431, "Request header fields too large"};
        }
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.body = std::move(message.body());
    return request;
}

} // namespace vt::server::request_head
