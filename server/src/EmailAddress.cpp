#include "EmailAddress.h"

#include <string_view>

namespace vt::server {

std::optional<std::string> normalisedEmail(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    std::string email = text.substr(first, last - first + 1);
    if (email.size() < 3 || email.size() > 254) {
        return std::nullopt;
    }
    constexpr std::string_view forbidden = "()<>,;:\\\"[]";
    for (char& c : email) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || forbidden.find(c) != std::string_view::npos) {
            return std::nullopt;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == email.size() ||
        email.find('@', at + 1) != std::string::npos) {
        return std::nullopt;
    }
    return email;
}

} // namespace vt::server
