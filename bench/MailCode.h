#pragma once

#include <cctype>
#include <string>

namespace vt::bench {

// The 8-digit sign-in code in a mail file as the relay stored it: the first
// run of exactly eight digits in the body, once quoted-printable's soft line
// breaks are joined. Empty when there is none.
inline std::string signInCode(const std::string& message) {
    const auto start = message.find("\r\n\r\n");
    if (start == std::string::npos) {
        return {};
    }
    std::string body;
    for (std::size_t i = start + 4; i < message.size(); ++i) {
        if (message.compare(i, 3, "=\r\n") == 0) {
            i += 2;
        } else {
            body += message[i];
        }
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])) != 0) {
            ++run;
        } else if (run == 8) {
            return body.substr(i - 8, 8);
        } else {
            run = 0;
        }
    }
    return {};
}

} // namespace vt::bench
