/*
 * Loads the one JWT secret and derives the project's keys from it. The secret comes from a file
 * whose group and other permission bits must be clear, or else from an environment variable.
 * Trailing line breaks and spaces are trimmed before the length check. The publishable key is an
 * HMAC of a fixed label, so the same secret always yields the same key.
 */
#include "Keys.h"

#include "Crypto.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vt::server {

namespace {
constexpr std::size_t minimumSecretLength = 32;

// The mode is checked before the file is read: 0640 is refused, 0600 is accepted.
std::string readSecretFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw std::runtime_error("cannot read the JWT secret file " + path);
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        throw std::runtime_error("the JWT secret file " + path +
                                 " must not be readable by group or others (chmod 600)");
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    // This catches a failure to open the file as well as a failed read.
    if (!file) {
        throw std::runtime_error("cannot read the JWT secret file " + path);
    }
    return content.str();
}

// Only trailing newlines, carriage returns and spaces are removed; tabs and leading whitespace
// stay.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}
} // namespace

Keys Keys::load(const std::string& secretFile) {
    std::string secret;
    if (!secretFile.empty()) {
        secret = readSecretFile(secretFile);
    } else if (const char* fromEnvironment = std::getenv("VANTORIA_JWT_SECRET")) {
        secret = fromEnvironment;
        ::unsetenv("VANTORIA_JWT_SECRET");
    } else {
        throw std::runtime_error(
            "no JWT secret: pass --jwt-secret-file or set VANTORIA_JWT_SECRET");
    }
    return fromSecret(trimmed(std::move(secret)));
}

Keys Keys::fromSecret(const std::string& secret) {
    // The limit counts bytes of the trimmed secret.
    if (secret.size() < minimumSecretLength) {
        throw std::runtime_error("the JWT secret must be at least 32 characters long");
    }
    // The jwt field holds the secret itself. The publishable key is "sb_publishable_" followed by
    // the first 32 base64url characters of the label's HMAC.
    return Keys{secret,
                "sb_publishable_" +
                    crypto::base64UrlEncode(crypto::hmacSha256(secret, "vantoria publishable key"))
                        .substr(0, 32)};
}

} // namespace vt::server
