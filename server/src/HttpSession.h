#pragma once

#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>

namespace vt::server {

// Serves one connection until it closes, times out or breaks a limit.
void serveConnection(boost::asio::ip::tcp::socket socket, WorkQueue& work, const HttpLimits& limits,
                     const HttpServer::Dispatch& dispatch,
                     std::shared_ptr<std::atomic<std::size_t>> connections);

} // namespace vt::server
