#include "Session.h"

#include "backend/DecodingError.h"
#include "backend/JsonFields.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vt {

namespace {
constexpr qint64 kReferenceDateMSecs = 978'307'200'000; // 2001-01-01T00:00:00Z
}

double secondsSinceReferenceDate(const QDateTime& moment) {
    return double(moment.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
}

QDateTime fromSecondsSinceReferenceDate(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(
        kReferenceDateMSecs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

QByteArray Session::toStoredForm() const {
    const QJsonObject object{
        {QStringLiteral("accessToken"), accessToken},
        {QStringLiteral("refreshToken"), refreshToken},
        {QStringLiteral("expiresAt"), secondsSinceReferenceDate(expiresAt)},
        {QStringLiteral("email"), email},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Session> Session::fromStoredForm(const QByteArray& bytes) {
    constexpr const char* kRecord = "stored session";
    try {
        const QJsonObject object = json::objectDocument(bytes, kRecord);
        const double seconds = json::requiredNumber(object, "expiresAt", kRecord);
        // Far outside any real expiry: unreadable rather than an overflowed instant.
        if (std::abs(seconds) > 1e11)
            return std::nullopt;
        return Session{json::requiredString(object, "accessToken", kRecord),
                       json::requiredString(object, "refreshToken", kRecord),
                       fromSecondsSinceReferenceDate(seconds),
                       json::requiredString(object, "email", kRecord)};
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace vt
