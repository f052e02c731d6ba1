#pragma once

#include "HttpTransport.h"

class QNetworkAccessManager;

namespace vt {

// Sends requests through one shared QNetworkAccessManager on the main thread.
class QtHttpTransport final : public HttpTransport {
public:
    // Replies larger than this are treated as a failed transfer rather than buffered.
    static constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;

    explicit QtHttpTransport(QNetworkAccessManager& network) : network_(network) {}
    Task<HttpReply> perform(HttpRequest request) override;

private:
    QNetworkAccessManager& network_;
};

} // namespace vt
