#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace vt::server {

// The server's log. Values from requests are escaped so that none can start
// a line of its own, and a kind of line that repeats is written at most
// `burst` times a window; what was held back is counted in the next line of
// that kind.
class Log {
public:
    explicit Log(std::ostream& out, int burst = 10,
                 std::chrono::seconds window = std::chrono::seconds(10))
        : out_(out), burst_(burst), window_(window) {}

    // kind: what repeats (such as "request failed"); text: the line.
    void write(const std::string& kind, std::string_view text);

    // Control characters, backslashes and bytes of invalid UTF-8 as \xNN.
    [[nodiscard]] static std::string escaped(std::string_view value);

private:
    struct Window {
        std::chrono::steady_clock::time_point start;
        int written = 0;
        int held = 0;
    };

    std::ostream& out_;
    const int burst_;
    const std::chrono::seconds window_;
    std::mutex mutex_;
    std::map<std::string, Window> windows_;
};

} // namespace vt::server
