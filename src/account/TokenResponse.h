#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vt {

// The reply of the verify and refresh calls. Keys not listed are ignored; a missing
// required key or a wrong type throws DecodingError.
struct TokenResponse {
    QString accessToken;
    QString refreshToken;
    double expiresIn = 0;
    std::optional<QString> userEmail;

    static TokenResponse decode(const QByteArray& json);
};

} // namespace vt
