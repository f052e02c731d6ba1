#pragma once

#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>

namespace vt::server {

// Serves one connection until it closes, times out, breaks a limit or is
// evicted for a newer one; refuses it at once when the table has no room.
void serveConnection(boost::asio::ip::tcp::socket socket, const HttpServer::Lane& lane,
                     const HttpLimits& limits, const HttpServer::Dispatch& dispatch,
                     const HttpServer::CallerKey& callerKey,
                     std::shared_ptr<HttpServer::Shared> shared);

} // namespace vt::server
