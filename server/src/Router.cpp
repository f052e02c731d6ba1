#include "Router.h"

namespace vt::server::http {

void Router::add(std::string method, std::string pattern, Handler handler) {
    Route route{std::move(method), std::move(pattern), Route::Tail::None, std::move(handler)};
    if (route.prefix.ends_with(":")) {
        route.tail = Route::Tail::Segment;
        route.prefix.pop_back();
    } else if (route.prefix.ends_with("*")) {
        route.tail = Route::Tail::Rest;
        route.prefix.pop_back();
    }
    routes_.push_back(std::move(route));
}

const Handler* Router::find(Request& request) const {
    const auto& path = request.path;
    for (const auto& route : routes_) {
        if (route.method != request.method || !path.starts_with(route.prefix)) {
            continue;
        }
        const auto rest = path.substr(route.prefix.size());
        const bool matches = route.tail == Route::Tail::None ? rest.empty()
                             : route.tail == Route::Tail::Segment
                                 ? !rest.empty() && rest.find('/') == std::string::npos
                                 : !rest.empty();
        if (matches) {
            request.matches = {path, rest};
            return &route.handler;
        }
    }
    return nullptr;
}

} // namespace vt::server::http
