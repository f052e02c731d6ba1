#pragma once

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

// The code mailed to email, taken from the mailbox folder (its file removed),
// waiting up to a second for it; empty when none came.
inline std::string takeSignInCode(const std::string& mailbox, const std::string& email) {
    const auto to = "To: " + email + "\r\n";
    for (int attempt = 0; attempt < 200; ++attempt) {
        for (const auto& entry : std::filesystem::directory_iterator(mailbox)) {
            if (entry.path().extension() != ".eml") {
                continue;
            }
            std::ifstream file(entry.path());
            const std::string message((std::istreambuf_iterator<char>(file)), {});
            if (message.find(to) == std::string::npos) {
                continue;
            }
            std::filesystem::remove(entry.path());
            return signInCode(message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

} // namespace vt::bench
