#pragma once

#include "HttpTransport.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace vt {

// The one request layer: every server call goes through send(). It keeps no state
// of its own beyond the injected transport and the backend settings.
class Supabase {
public:
    // The error record of every server call. Callers tell failures apart by `code`
    // and show `message` unchanged.
    struct Failure : std::exception {
        int status = 0;
        QString code;
        QString message;

        Failure() = default;
        Failure(int status, QString code, QString message);
        // Only the machine code: a message may quote server text.
        const char* what() const noexcept override { return codeUtf8_.constData(); }
        bool operator==(const Failure& other) const {
            return status == other.status && code == other.code && message == other.message;
        }

    private:
        QByteArray codeUtf8_;
    };

    // A request fails after this long without a byte either way...
    static constexpr std::chrono::milliseconds kRequestTimeout = std::chrono::seconds(60);
    // ...and after this long in all, however steadily the server talks.
    static constexpr std::chrono::milliseconds kRequestDeadline = kExchangeDeadline;

    Supabase(HttpTransport& transport, QString baseURL, QString anonKey,
             std::chrono::milliseconds timeout = kRequestTimeout,
             std::chrono::milliseconds deadline = kRequestDeadline);

    // Returns the reply body for any 2xx reply; throws Failure otherwise.
    Task<QByteArray> send(QString method, QString path, std::optional<QJsonObject> body = {},
                          std::optional<QString> accessToken = {},
                          std::optional<QString> prefer = {}) const;

    // The error record for a reply outside 200...299.
    static Failure failure(int status, const QByteArray& data);

    static Failure badConfig();
    static Failure offline();
    // The system's proxy for the address asked for credentials (HTTP 407).
    static Failure proxyRefused();

private:
    HttpTransport& transport_;
    QString baseURL_;
    QString anonKey_;
    std::chrono::milliseconds timeout_;
    std::chrono::milliseconds deadline_;
};

} // namespace vt
