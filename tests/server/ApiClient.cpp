#include "ApiClient.h"

#include <httplib.h>

#include <QJsonDocument>

namespace vt::test {

QJsonObject ApiReply::object() const {
    return QJsonDocument::fromJson(body).object();
}
QJsonArray ApiReply::array() const {
    return QJsonDocument::fromJson(body).array();
}
bool ApiReply::isArray() const {
    return QJsonDocument::fromJson(body).isArray();
}

ApiClient::ApiClient(const BackendEnv& env)
    : client_(std::make_unique<httplib::Client>(env.baseUrl().toStdString())),
      anonKey_(env.anonKey().toUtf8()) {
    client_->set_url_encode(false);
    client_->set_keep_alive(true);
    client_->set_read_timeout(30, 0);
}

ApiClient::ApiClient(const BackendEnv& env, quint16 port)
    : client_(std::make_unique<httplib::Client>("127.0.0.1", port)),
      anonKey_(env.anonKey().toUtf8()) {
    client_->set_url_encode(false);
    client_->set_keep_alive(true);
    client_->set_read_timeout(30, 0);
}

ApiClient::~ApiClient() = default;

ApiReply ApiClient::send(const QByteArray& method, const QByteArray& path,
                         const std::optional<QJsonObject>& body, const QString& accessToken,
                         const QByteArray& prefer) const {
    Headers headers = {
        {"Content-Type", "application/json"},
        {"apikey", anonKey_},
        {"Authorization", "Bearer " + (accessToken.isEmpty() ? anonKey_ : accessToken.toUtf8())}};
    if (!prefer.isEmpty()) {
        headers.append({"Prefer", prefer});
    }
    const auto payload = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();
    return sendRaw(method, path, payload, headers);
}

ApiReply ApiClient::sendRaw(const QByteArray& method, const QByteArray& path,
                            const QByteArray& body, const Headers& headers) const {
    httplib::Request request;
    request.method = method.toStdString();
    request.path = path.toStdString();
    for (const auto& [name, value] : headers) {
        request.headers.emplace(name.toStdString(), value.toStdString());
    }
    request.body = body.toStdString();
    const auto result = client_->send(request);
    if (!result) {
        return {};
    }
    return {result->status, QByteArray::fromStdString(result->body)};
}

} // namespace vt::test
