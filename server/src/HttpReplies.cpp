#include "HttpReplies.h"

#include <cctype>

namespace vt::server::replies {

namespace {
nlohmann::json textOrNull(const std::string& text) {
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}
} // namespace

void json(http::Response& response, int status, const std::string& body) {
    response.status = status;
    response.setContent(body, "application/json; charset=utf-8");
}

void serviceError(http::Response& response, int status, const std::string& errorCode,
                  const std::string& message) {
    const nlohmann::json body = {{"code", status}, {"error_code", errorCode}, {"msg", message}};
    json(response, status, body.dump());
}

void restError(http::Response& response, int status, const std::string& code,
               const std::string& message, const std::string& details, const std::string& hint) {
    const nlohmann::json body = {{"code", code},
                                 {"details", textOrNull(details)},
                                 {"hint", textOrNull(hint)},
                                 {"message", message}};
    json(response, status, body.dump());
}

void gatewayError(http::Response& response, int status, const std::string& message,
                  const std::string& hint) {
    nlohmann::json body = {{"message", message}};
    if (!hint.empty()) {
        body["hint"] = hint;
    }
    json(response, status, body.dump());
}

std::optional<std::string> bearerToken(const http::Request& request) {
    const auto header = request.header("Authorization");
    constexpr std::string_view scheme = "Bearer ";
    if (header.size() <= scheme.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) !=
            std::tolower(static_cast<unsigned char>(scheme[i]))) {
            return std::nullopt;
        }
    }
    return header.substr(scheme.size());
}

nlohmann::json bodyJson(const http::Request& request) {
    auto value = nlohmann::json::parse(request.body, nullptr, false);
    return value.is_discarded() ? nlohmann::json(nullptr) : value;
}

} // namespace vt::server::replies
