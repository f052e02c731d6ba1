#pragma once

#include "BackendEnv.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace httplib {
class Client;
}

namespace vt::test {

struct ApiReply {
    int status = 0; // 0: no HTTP reply at all
    QByteArray body;
    [[nodiscard]] QJsonObject object() const;
    [[nodiscard]] QJsonArray array() const;
    [[nodiscard]] bool isArray() const;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Real HTTP to the backend under test.
class ApiClient {
public:
    explicit ApiClient(const BackendEnv& env);
    // The same backend's keys, served by another server on this host.
    ApiClient(const BackendEnv& env, quint16 port);
    ~ApiClient();

    // A request as the app's request layer sends it: JSON content type,
    // apikey, bearer (the access token, else the anon key), optional Prefer.
    ApiReply send(const QByteArray& method, const QByteArray& path,
                  const std::optional<QJsonObject>& body = std::nullopt,
                  const QString& accessToken = {}, const QByteArray& prefer = {}) const;

    // Exactly these headers and body, for requests the app would never send.
    ApiReply sendRaw(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                     const Headers& headers) const;

    [[nodiscard]] QByteArray anonKey() const { return anonKey_; }

private:
    std::unique_ptr<httplib::Client> client_;
    QByteArray anonKey_;
};

} // namespace vt::test
