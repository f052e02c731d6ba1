#include "TokenResponse.h"

#include "backend/DecodingError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vt {

TokenResponse TokenResponse::decode(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        throw DecodingError("token response");
    const QJsonObject object = document.object();
    const QJsonValue access = object.value(QLatin1String("access_token"));
    const QJsonValue refresh = object.value(QLatin1String("refresh_token"));
    const QJsonValue expiresIn = object.value(QLatin1String("expires_in"));
    const QJsonValue user = object.value(QLatin1String("user"));
    if (!access.isString() || !refresh.isString() || !expiresIn.isDouble() || !user.isObject() ||
        !std::isfinite(expiresIn.toDouble()) || std::abs(expiresIn.toDouble()) > 1e10)
        throw DecodingError("token response");

    TokenResponse response{access.toString(), refresh.toString(), expiresIn.toDouble(), {}};
    const QJsonValue email = user.toObject().value(QLatin1String("email"));
    if (email.isString())
        response.userEmail = email.toString();
    else if (!email.isUndefined() && !email.isNull())
        throw DecodingError("token response");
    return response;
}

} // namespace vt
