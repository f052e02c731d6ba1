#include "HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace vt::server::http {

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool Request::hasHeader(std::string_view name) const {
    return std::ranges::any_of(headers, [name](const auto& h) { return sameName(h.first, name); });
}

std::string Request::header(std::string_view name) const {
    const auto found =
        std::ranges::find_if(headers, [name](const auto& h) { return sameName(h.first, name); });
    return found == headers.end() ? std::string() : found->second;
}

std::string Request::param(const std::string& name) const {
    const auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

} // namespace vt::server::http
