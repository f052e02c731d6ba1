#pragma once

#include "HttpTransport.h"

#include <QObject>

namespace vt {

// Carries each request over a connection of its own (plain or TLS with the system's
// trust and host-name checks) and reads the reply's framing itself, so a reply cut
// short is a failed transfer whatever its encoding: one whose body ends before its
// length, its last chunk or its compressed stream's checks never counts as data.
class SocketHttpTransport final : public HttpTransport {
public:
    // Replies larger than this are treated as a failed transfer rather than buffered.
    static constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;

    Task<HttpReply> perform(HttpRequest request) override;

private:
    // Parent of the exchanges in flight, which end with the transport.
    QObject exchanges_;
};

} // namespace vt
