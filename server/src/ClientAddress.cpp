#include "ClientAddress.h"

#include <boost/asio/ip/address.hpp>

namespace vt::server {

std::string clientKey(const std::string& address) {
    boost::system::error_code error;
    const auto parsed = boost::asio::ip::make_address(address, error);
    if (error) {
        return address;
    }
    if (parsed.is_loopback() ||
        (parsed.is_v6() && parsed.to_v6().is_v4_mapped() &&
         boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6())
             .is_loopback())) {
        return "loopback";
    }
    return parsed.to_string();
}

std::string forwardedAddress(const std::string& address) {
    const auto key = clientKey(address);
    return key == "loopback" ? "127.0.0.1" : key;
}

} // namespace vt::server
