// The REST filter and select grammar, over every table of the catalog.
#include "RestCatalog.h"
#include "RestQuery.h"
#include "UrlCodec.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vt::server;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto params = url::parseQuery(text);
    if (!params) {
        return 0;
    }
    for (const char* name : {"vaults", "vault_pins"}) {
        const auto* table = rest::findTable(name);
        if (table == nullptr) {
            continue;
        }
        const auto parsed = rest::parseQuery(*table, *params);
        if (const auto* query = std::get_if<rest::Query>(&parsed)) {
            (void)rest::checkValues(*query);
        }
    }
    return 0;
}
