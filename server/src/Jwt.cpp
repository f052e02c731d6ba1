/*
 * Issues and checks HS256 tokens of the form header.payload.signature, each part
 * base64url-encoded. sign always writes the same header and signs the first two parts with
 * HMAC-SHA256. verify undoes this step by step: it splits the token at its first and last dots,
 * requires alg HS256, compares signatures, parses the payload and then checks "exp". Each failure
 * returns a default Verified, whose outcome is Invalid.
 */
#include "Jwt.h"

#include "Crypto.h"

#include <cmath>

namespace vt::server::jwt {

namespace {
const std::string& encodedHeader() {
    // The header is encoded once on first use and shared by every later sign call.
    static const std::string header = crypto::base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    return header;
}

// Bad base64, bad JSON and non-objects all become JSON null, because parse runs with exceptions
// off. Callers then test with is_object or stringClaim instead of catching.
nlohmann::json parseObject(std::string_view encoded) {
    std::string text;
    if (!crypto::base64UrlDecode(encoded, text)) {
        return nullptr;
    }
    auto value = nlohmann::json::parse(text, nullptr, false);
    return value.is_object() ? value : nlohmann::json(nullptr);
}
} // namespace

std::string stringClaim(const nlohmann::json& claims, const char* name) {
    if (!claims.is_object()) {
        return {};
    }
    const auto found = claims.find(name);
    return found != claims.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string sign(const nlohmann::json& claims, std::string_view key) {
    auto token = encodedHeader() + "." + crypto::base64UrlEncode(claims.dump());
    const auto signature = crypto::hmacSha256(key, token);
    token += '.';
    token += crypto::base64UrlEncode(signature);
    return token;
}

Verified verify(std::string_view token, std::string_view key, std::int64_t nowSeconds) {
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    // At least two dots are needed: the header comes before the first dot and the signature after
    // the last.
    if (firstDot == std::string_view::npos || firstDot == lastDot) {
        return {};
    }
    const auto header = parseObject(token.substr(0, firstDot));
    // Any alg other than HS256, "none" included, is rejected before the signature is looked at.
    if (stringClaim(header, "alg") != "HS256") {
        return {};
    }
    std::string signature;
    if (!crypto::base64UrlDecode(token.substr(lastDot + 1), signature)) {
        return {};
    }
    // The MAC covers exactly the text before the last dot, the same span that sign signed.
    const auto expected = crypto::hmacSha256(key, token.substr(0, lastDot));
    if (!crypto::constantTimeEquals(signature, expected)) {
        return {};
    }
    auto claims = parseObject(token.substr(firstDot + 1, lastDot - firstDot - 1));
    if (!claims.is_object()) {
        return {};
    }
    if (claims.contains("exp")) {
        const auto& exp = claims["exp"];
        // An exp that is not a number, or is NaN or infinite, makes the token Invalid rather than
        // Expired.
        if (!exp.is_number() || !std::isfinite(exp.get<double>())) {
            return {};
        }
        // Equality counts as expired: with exp 1000 and now 1000 the result is Expired. The claims
        // are still returned with that outcome.
        if (exp.get<double>() <= static_cast<double>(nowSeconds)) {
            return {Outcome::Expired, std::move(claims)};
        }
    }
    return {Outcome::Valid, std::move(claims)};
}

} // namespace vt::server::jwt
