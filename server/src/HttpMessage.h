#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One HTTP request and its reply as the routes see them, apart from the wire.
namespace vt::server::http {

using Params = std::multimap<std::string, std::string>;
using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string path; // percent-decoded, valid UTF-8
    Params params;    // the query string, decoded
    Headers headers;
    std::string body;
    std::vector<std::string> matches; // the route pattern's groups; [0] is the path
    std::string clientAddress;
    std::chrono::steady_clock::time_point received;

    // Header names compare without case; the first of repeated headers wins.
    [[nodiscard]] bool hasHeader(std::string_view name) const;
    [[nodiscard]] std::string header(std::string_view name) const;
    [[nodiscard]] bool hasParam(const std::string& name) const { return params.contains(name); }
    [[nodiscard]] std::string param(const std::string& name) const;
};

struct Response {
    int status = 404;
    std::string body;
    std::string contentType;
    Headers headers;

    void setContent(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
    void setHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
};

[[nodiscard]] bool sameName(std::string_view a, std::string_view b);

} // namespace vt::server::http
