#pragma once

#include <string>
#include <string_view>

// Small wrappers over OpenSSL for the server's secrets: keyed hashes, random
// material and the base64url text that JWTs use.
namespace vt::server::crypto {

// HMAC-SHA256 of data under key, as 32 raw bytes.
[[nodiscard]] std::string hmacSha256(std::string_view key, std::string_view data);

// n bytes from the CSPRNG; throws std::runtime_error if it cannot deliver.
[[nodiscard]] std::string randomBytes(std::size_t n);

// n decimal digits, each uniform, from the CSPRNG.
[[nodiscard]] std::string randomDigits(std::size_t n);

// A random opaque token: 32 CSPRNG bytes as base64url.
[[nodiscard]] std::string randomToken();

[[nodiscard]] bool constantTimeEquals(std::string_view a, std::string_view b);

[[nodiscard]] std::string base64UrlEncode(std::string_view bytes);
// Returns false on characters outside the base64url alphabet.
[[nodiscard]] bool base64UrlDecode(std::string_view text, std::string& bytes);

} // namespace vt::server::crypto
