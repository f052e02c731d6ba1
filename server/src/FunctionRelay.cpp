#include "FunctionRelay.h"

#include <boost/asio/ip/address.hpp>
#include <openssl/crypto.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vt::server {

FunctionRelay FunctionRelay::load(const std::string& path) {
    if (path.empty()) {
        return FunctionRelay({});
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) != 0) {
        throw std::runtime_error("the relay secret file " + path +
                                 " is missing or readable by others");
    }
    std::ifstream file(path);
    std::string secret;
    std::getline(file, secret);
    if (secret.size() < 32) {
        throw std::runtime_error("the relay secret in " + path + " is shorter than 32 characters");
    }
    return FunctionRelay(secret);
}

namespace {
std::string firstForwarded(const std::string& header) {
    const auto comma = header.find(',');
    auto first = header.substr(0, comma);
    const auto begin = first.find_first_not_of(" \t");
    const auto end = first.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : first.substr(begin, end - begin + 1);
}
} // namespace

void FunctionRelay::admit(http::Request& request) const {
    if (!request.hasHeader(header)) {
        return;
    }
    const auto given = request.header(header);
    std::erase_if(request.headers,
                  [](const auto& field) { return http::sameName(field.first, header); });
    if (secret_.empty() || given.size() != secret_.size() ||
        CRYPTO_memcmp(given.data(), secret_.data(), secret_.size()) != 0) {
        return;
    }
    boost::system::error_code error;
    const auto address =
        boost::asio::ip::make_address(firstForwarded(request.header("X-Forwarded-For")), error);
    if (!error) {
        request.clientAddress = address.to_string();
    }
}

} // namespace vt::server
