#pragma once

#include "core/Task.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace vt {

// How long a whole exchange may take unless the caller says otherwise.
inline constexpr std::chrono::milliseconds kExchangeDeadline = std::chrono::minutes(2);

struct HttpRequest {
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    // No byte either way for this long fails the transfer; 0 sets no such limit.
    std::chrono::milliseconds timeout{0};
    // The whole exchange, connecting included, fails when it lasts longer than this,
    // however steadily the server talks; 0 sets no such limit.
    std::chrono::milliseconds deadline = kExchangeDeadline;

    [[nodiscard]] QByteArray header(const QByteArray& name) const;
};

// A complete reply. `status` is the HTTP status, 0 when the reply was not HTTP.
struct HttpReply {
    int status = 0;
    QByteArray body;
};

// The transfer failed before a complete reply arrived (no network, timeout, TLS...).
struct TransferFailed : std::runtime_error {
    enum class Cause {
        Network,
        // The proxy the system names for the address wants credentials, which the app
        // does not hold.
        ProxyAuthentication,
    };
    explicit TransferFailed(Cause cause = Cause::Network)
        : std::runtime_error(cause == Cause::Network ? "transfer failed"
                                                     : "the proxy asks for authentication"),
          cause(cause) {}
    Cause cause;
};

// Carries one request to the network. Production uses SocketHttpTransport;
// tests record or script what goes out.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual Task<HttpReply> perform(HttpRequest request) = 0;
};

} // namespace vt
