#include "Supabase.h"

#include "WebAddress.h"

#include <QJsonDocument>

namespace vt {

Supabase::Failure::Failure(int status, QString code, QString message)
    : status(status), code(std::move(code)), message(std::move(message)),
      codeUtf8_(this->code.toUtf8()) {}

Supabase::Supabase(HttpTransport& transport, QString baseURL, QString anonKey,
                   std::chrono::milliseconds timeout, std::chrono::milliseconds deadline)
    : transport_(transport), baseURL_(std::move(baseURL)), anonKey_(std::move(anonKey)),
      timeout_(timeout), deadline_(deadline) {}

Supabase::Failure Supabase::badConfig() {
    return {0, QStringLiteral("bad_config"), QStringLiteral("The Supabase address is missing.")};
}

Supabase::Failure Supabase::offline() {
    return {0, QStringLiteral("offline"),
            QStringLiteral("Couldn't reach Vantoria. Check your connection.")};
}

Supabase::Failure Supabase::proxyRefused() {
    // Status 0: the server never answered, so no caller takes it for a refused token.
    return {0, QStringLiteral("proxy_auth"),
            QStringLiteral("Your network's proxy asks for a sign-in that Vantoria can't give. "
                           "Use a network or proxy without one.")};
}

namespace {

// The first of `keys` whose value is a string; other types count as absent.
std::optional<QString> firstString(const QJsonObject& object,
                                   std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
    }
    return std::nullopt;
}

} // namespace

Task<QByteArray> Supabase::send(QString method, QString path, std::optional<QJsonObject> body,
                                std::optional<QString> accessToken,
                                std::optional<QString> prefer) const {
    // Plain concatenation, no separator added or removed.
    const auto url = webAddress(baseURL_ + path);
    if (!url)
        throw badConfig();

    HttpRequest request;
    request.method = method.toUtf8();
    request.url = *url;
    request.timeout = timeout_;
    request.deadline = deadline_;
    request.headers.emplaceBack("Content-Type", "application/json");
    if (prefer)
        request.headers.emplaceBack("Prefer", prefer->toUtf8());
    request.headers.emplaceBack("apikey", anonKey_.toUtf8());
    // A publishable key ("sb_...") is no JWT: the gateway reads it from
    // apikey alone and a bearer that is no JWT is refused, so a call outside
    // a session carries none. The legacy anon key is a JWT and stands in as
    // the bearer.
    if (accessToken)
        request.headers.emplaceBack("Authorization", "Bearer " + accessToken->toUtf8());
    else if (!anonKey_.startsWith(QLatin1String("sb_")))
        request.headers.emplaceBack("Authorization", "Bearer " + anonKey_.toUtf8());
    if (body)
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);

    HttpReply reply;
    try {
        reply = co_await transport_.perform(std::move(request));
    } catch (const TransferFailed& failed) {
        if (failed.cause == TransferFailed::Cause::ProxyAuthentication)
            throw proxyRefused();
        throw offline();
    }
    if (reply.status >= 200 && reply.status <= 299)
        co_return reply.body;
    throw failure(reply.status, reply.body);
}

Supabase::Failure Supabase::failure(int status, const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
    const QString decimal = QString::number(status);

    const QString code =
        firstString(object, {"error_code", "error"}).value_or(QStringLiteral("http_") + decimal);
    const QString message =
        firstString(object, {"msg", "message", "error_description"})
            .value_or(QStringLiteral("Something went wrong (") + decimal + QStringLiteral(")."));
    return {status, code, message};
}

} // namespace vt
