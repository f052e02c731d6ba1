// The JSON depth check before any parser: a text it lets through parses
// (or is refused) without deep recursion, and writing it back out as well.
#include "JsonDepth.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vt::server;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!json_depth::within(text, json_depth::limit)) {
        return 0;
    }
    const auto value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_discarded()) {
        (void)value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}
