#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// Raw HTTP/1.1 over plain sockets, for requests no ordinary client sends.
// Every call is bounded in time; only 127.0.0.1 is ever reached.
namespace vt::attack {

struct Reply {
    int status = 0;        // 0: no reply
    std::size_t bytes = 0; // everything received
    std::string head;
    std::string body;
    double ms = 0;
};

// A connected socket to 127.0.0.1:port, or -1.
int connectLocal(int port);

// Sends the bytes and reads one reply (until complete, closed, or timeout).
Reply roundTrip(int port, const std::string& bytes,
                std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Sends `head`, then what `more` yields piece by piece, until the server
// answers or closes, `limit` bytes were sent, or the time is up. Returns the
// reply (if any); `sent` counts the bytes that went out.
Reply stream(int port, const std::string& head, const std::function<std::string()>& more,
             std::size_t limit, std::chrono::milliseconds timeout, std::size_t& sent);

} // namespace vt::attack
