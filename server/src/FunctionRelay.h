#pragma once

#include "HttpMessage.h"

#include <string>

namespace vt::server {

// The secret shared with the function workers alone. The server sends it
// with each request it hands a worker, and a worker sends it with its own
// calls back, whose X-Forwarded-For then counts as the client's address (as
// the platform forwards it). From anyone else that header is ignored.
class FunctionRelay {
public:
    static constexpr const char* header = "X-Vantoria-Relay";

    // An empty secret trusts no one.
    explicit FunctionRelay(std::string secret) : secret_(std::move(secret)) {}

    // Reads the secret from a file of mode 0600; an empty path gives none.
    [[nodiscard]] static FunctionRelay load(const std::string& path);

    [[nodiscard]] const std::string& secret() const { return secret_; }

    // Takes the forwarded address as the client's when the request proves
    // it comes from a worker; drops the relay header either way.
    void admit(http::Request& request) const;

private:
    std::string secret_;
};

} // namespace vt::server
