/*
 * Writes log lines under a mutex, limited per kind of line to burst lines in each window, and
 * escapes values taken from requests.
 */
#include "Log.h"

#include "UrlCodec.h"

#include <cstdio>

namespace vt::server {

std::string Log::escaped(std::string_view value) {
    // UTF-8 validity is judged once for the whole value. Valid text keeps its multibyte
    // characters; otherwise every byte from 0x80 up is escaped. A newline always becomes \x0A.
    const bool utf8 = url::validUtf8(value);
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\' || (!utf8 && byte >= 0x80)) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void Log::write(const std::string& kind, std::string_view text) {
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex_);
    // Past 1000 kinds the map is emptied to bound its size, and any held-back counts are lost with
    // it.
    if (windows_.size() > 1000) {
        windows_.clear();
    }
    auto& window = windows_[kind];
    std::string heldNote;
    // A new kind's window starts at the clock's epoch, so its first write opens a fresh window.
    if (now - window.start >= window_) {
        if (window.held > 0) {
            heldNote = " (" + std::to_string(window.held) + " more like it held back)";
        }
        window = {now, 0, 0};
    }
    if (window.written >= burst_) {
        ++window.held;
        return;
    }
    ++window.written;
    out_ << "vantoria-server: " << text << heldNote << '\n' << std::flush;
}

} // namespace vt::server
