// JWT verification and the checks built on it: the bearer token and the
// apikey header of any request, and the functions' verify_jwt.
#include "Jwt.h"
#include "Crypto.h"
#include "FunctionRoutes.h"
#include "Gateway.h"
#include "Identity.h"
#include "ProjectKeys.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vt::server;
    const std::string token(reinterpret_cast<const char*>(data), size);
    // The input as a whole token; as a token's header (encoded, so that the
    // fuzzer works on the JSON itself), unsigned and signed with the
    // project's key; and as claims, signed, so that the claims' readers see it.
    const auto encoded = crypto::base64UrlEncode(token);
    const auto headerOnly = encoded + "." + crypto::base64UrlEncode("{}");
    const auto claims = nlohmann::json::parse(token, nullptr, false);
    for (const auto& candidate :
         {token, headerOnly + ".x",
          headerOnly + "." +
              crypto::base64UrlEncode(crypto::hmacSha256(projectKeys().jwt, headerOnly)),
          claims.is_discarded() ? token : jwt::sign(claims, projectKeys().jwt)}) {
        const auto verified = jwt::verify(candidate, projectKeys().jwt, 1'800'000'000);
        (void)jwt::stringClaim(verified.claims, "sub");
        http::Request request;
        request.method = "POST";
        request.path = "/rest/v1/vaults";
        request.clientAddress = "127.0.0.1";
        request.headers = {{"apikey", candidate}, {"Authorization", "Bearer " + candidate}};
        (void)checkApiKey(request, projectKeys(), 1'800'000'000);
        (void)identify(request, projectKeys(), 1'800'000'000);
        (void)callerKey(request, projectKeys());
        http::Response response;
        (void)jwtRefused(request, projectKeys(), response);
    }
    return 0;
}
