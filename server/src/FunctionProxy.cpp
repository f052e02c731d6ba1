#include "FunctionProxy.h"

#include "HttpReplies.h"
#include "LoopbackHttp.h"
#include "UrlCodec.h"

#include <chrono>

namespace vt::server {

namespace {
// What the platform allows a function at most: its wall-clock limit.
constexpr std::chrono::seconds wallClockLimit(150);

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
    auto result = loopback::exchange(socketPath, workerTarget(name, request), request,
                                     {{"X-Forwarded-For", request.clientAddress}}, wallClockLimit);
    switch (result.outcome) {
    case loopback::Exchange::Outcome::Answered:
        return std::move(result.response);
    case loopback::Exchange::Outcome::Unreachable:
        return failure(503, "function_unavailable", "The function is not running.");
    case loopback::Exchange::Outcome::TimedOut:
        return failure(504, "function_timeout", "The function did not answer in time.");
    case loopback::Exchange::Outcome::Failed:
        break;
    }
    return failure(502, "function_failed", "The function ended without an answer.");
}

} // namespace vt::server
