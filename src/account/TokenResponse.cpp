#include "TokenResponse.h"

#include "backend/DecodingError.h"
#include "backend/JsonFields.h"

#include <cmath>

namespace vt {

TokenResponse TokenResponse::decode(const QByteArray& json) {
    constexpr const char* kRecord = "token response";
    const QJsonObject object = json::objectDocument(json, kRecord);
    TokenResponse response{json::requiredString(object, "access_token", kRecord),
                           json::requiredString(object, "refresh_token", kRecord),
                           json::requiredNumber(object, "expires_in", kRecord), std::nullopt};
    // Far outside any real lifetime: refused rather than overflowing the expiry.
    if (std::abs(response.expiresIn) > 1e10)
        throw DecodingError(kRecord);
    const QJsonObject user = json::requiredObject(object, "user", kRecord);
    response.userEmail = json::optionalString(user, "email", kRecord);
    return response;
}

} // namespace vt
