// The URL codec and the query reader: what decodes is valid UTF-8 without a
// NUL, and what we encode decodes back to itself.
#include "UrlCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vt::server;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool query : {false, true}) {
        if (const auto decoded = url::decode(text, query)) {
            if (!url::validUtf8(*decoded) || decoded->find('\0') != std::string::npos) {
                std::abort();
            }
        }
    }
    if (const auto params = url::parseQuery(text)) {
        for (const auto& [key, value] : *params) {
            if (!url::validUtf8(key) || !url::validUtf8(value)) {
                std::abort();
            }
        }
    }
    if (url::validUtf8(text) && text.find('\0') == std::string_view::npos) {
        for (const bool keepSlash : {false, true}) {
            const auto back = url::decode(url::encode(text, keepSlash), true);
            if (!back || *back != text) {
                std::abort();
            }
        }
    }
    return 0;
}
