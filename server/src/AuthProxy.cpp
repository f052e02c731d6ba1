/*
 * Forwards every /auth/v1 request, under seven HTTP methods, to an auth service on a loopback
 * port. install adds one wildcard route per method. Each request then goes either straight to
 * serve, for the three open paths, or through the same handler behind requireApiKey. serve strips
 * the prefix and adds X-Forwarded-For. When the caller's bearer is the publishable key, it also
 * adds the anon key as bearer. It then turns the exchange's outcome into the service's own reply,
 * a 504 on time-out, or a 502 for everything else.
 */
#include "AuthProxy.h"

#include "ClientAddress.h"
#include "Gateway.h"
#include "HttpReplies.h"
#include "LoopbackHttp.h"
#include "UrlCodec.h"

#include <array>
#include <chrono>

namespace vt::server {

namespace {
constexpr const char* prefix = "/auth/v1";
constexpr std::chrono::seconds wallClockLimit(60);
constexpr std::array<const char*, 7> methods = {"GET",    "POST",    "PUT", "PATCH",
                                                "DELETE", "OPTIONS", "HEAD"};

// Where a person's browser lands from a mail or a provider: no key there.
bool openRoute(const std::string& path) {
    // Exact matches only, so a trailing slash or any extra segment still needs the key.
    for (const char* open : {"/auth/v1/verify", "/auth/v1/callback", "/auth/v1/authorize"}) {
        if (path == open) {
            return true;
        }
    }
    return false;
}

// The service's own path, with the query as it came.
std::string serviceTarget(const http::Request& request) {
    // Drops the 8-character prefix, so "/auth/v1/token" becomes "/token", and a bare "/auth/v1"
    // leaves "", which becomes "/". The query is rebuilt from the parsed params, each key and
    // value encoded again, in their stored order.
    std::string target = url::encode(request.path.substr(std::string_view(prefix).size()), true);
    if (target.empty()) {
        target = "/";
    }
    char separator = '?';
    for (const auto& [key, value] : request.params) {
        target += separator + url::encode(key, false) + '=' + url::encode(value, false);
        separator = '&';
    }
    return target;
}
} // namespace

void AuthProxy::install(http::Router& router) const {
    const http::Handler handler = [this](const http::Request& request, http::Response& response) {
        serve(request, response);
    };
    const auto keyed = requireApiKey(keys_, handler);
    for (const char* method : methods) {
        router.add(method, "/auth/v1/*", [handler, keyed](const auto& request, auto& response) {
            (openRoute(request.path) ? handler : keyed)(request, response);
        });
    }
}

void AuthProxy::serve(const http::Request& request, http::Response& response) const {
    if (port_ == 0) {
        replies::gatewayError(response, 503, "The auth service is not configured");
        return;
    }
    http::Headers added = {{"X-Forwarded-For", forwardedAddress(request.clientAddress)}};
    // The publishable key is no JWT: as a bearer it stands for the anon role.
    if (const auto bearer = replies::bearerToken(request); bearer && *bearer == keys_.publishable) {
        added.emplace_back("Authorization", "Bearer " + anonKey_);
    }
    // The 60-second limit is what turns a slow service into TimedOut and the 504 below.
    auto result = loopback::exchange(port_, serviceTarget(request), request, added, wallClockLimit);
    switch (result.outcome) {
    case loopback::Exchange::Outcome::Answered:
        response = std::move(result.response);
        return;
    case loopback::Exchange::Outcome::TimedOut:
        replies::gatewayError(response, 504, "The upstream server is timing out");
        return;
    case loopback::Exchange::Outcome::Unreachable:
    // Unreachable and Failed both leave the switch and end in the 502 after it.
    case loopback::Exchange::Outcome::Failed:
        break;
    }
    replies::gatewayError(response, 502,
                          "An invalid response was received from the upstream server");
}

} // namespace vt::server
