// A function worker's reply, as the gateway relays it to the caller.
#include "FunctionReply.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vt::server;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto reply = function_reply::relayed(bytes, 4096)) {
        if (reply->status < 100 || reply->status > 599) {
            std::abort();
        }
        for (const auto& [name, value] : reply->headers) {
            if (function_reply::hopByHop(name)) {
                std::abort();
            }
        }
    }
    return 0;
}
