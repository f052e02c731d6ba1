#include "Session.h"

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
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + qint64(std::llround(seconds * 1000.0)),
                                          Qt::UTC);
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
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue access = object.value(QLatin1String("accessToken"));
    const QJsonValue refresh = object.value(QLatin1String("refreshToken"));
    const QJsonValue expires = object.value(QLatin1String("expiresAt"));
    const QJsonValue email = object.value(QLatin1String("email"));
    if (!access.isString() || !refresh.isString() || !expires.isDouble() || !email.isString())
        return std::nullopt;
    const double seconds = expires.toDouble();
    // Far outside any real expiry: unreadable rather than an overflowed instant.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e11)
        return std::nullopt;
    return Session{access.toString(), refresh.toString(), fromSecondsSinceReferenceDate(seconds),
                   email.toString()};
}

} // namespace vt
