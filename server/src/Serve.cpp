#include "Serve.h"

#include "AuthProxy.h"
#include "ClientAddress.h"
#include "FunctionRelay.h"
#include "FunctionRoutes.h"
#include "Gateway.h"
#include "HttpServer.h"
#include "Keys.h"
#include "Log.h"
#include "PgPool.h"
#include "RestRoutes.h"
#include "Tokens.h"
#include "WorkQueue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>

namespace vt::server {

namespace {
pg::Settings databaseSettings(const ServerConfig& config, const std::string& user) {
    return {{"host", config.pgHost},
            {"port", config.pgPort},
            {"dbname", config.pgDatabase},
            {"user", user},
            {"application_name", "vantoria-server"},
            {"options", "-c TimeZone=UTC -c statement_timeout=15000"}};
}

void writePortFile(const std::string& path, int port) {
    const auto temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << port << '\n';
        if (!file) {
            throw std::runtime_error("cannot write the port file " + path);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("cannot write the port file " + path);
    }
}

HttpLimits httpLimits(const ServerConfig& config) {
    HttpLimits limits;
    limits.maxConnections = config.maxConnections;
    limits.connectionsPerAddress = config.connectionsPerAddress;
    limits.unsentReplyBytes = config.unsentReplyMegabytes * 1024 * 1024;
    limits.queueWaitLimit = std::chrono::seconds(config.dbTimeoutSeconds);
    return limits;
}
} // namespace

int serve(const ServerConfig& config) {
    std::signal(SIGPIPE, SIG_IGN);
    Log log(std::cerr);

    const auto keys = Keys::load(config.jwtSecretFile);
    const std::chrono::seconds dbTimeout(config.dbTimeoutSeconds);
    // Each pool's requests run on threads of their own, one more than its connections
    // (for requests that need none): more would only wait for a connection, and each
    // costs a switch; shared threads would let requests waiting for one pool hold up
    // the other's.
    const auto laneThreads = [&config](std::size_t connections) {
        return config.httpThreads > 0 ? config.httpThreads : connections + 1;
    };
    const std::size_t authThreads = laneThreads(config.authRequests);
    const std::size_t restThreads = laneThreads(config.restConnections);
    // A thread that finds its pool busy waits its turn there (up to the database
    // timeout) rather than being refused; callers beyond the threads wait in the queue.
    pg::Pool restPool(databaseSettings(config, config.restUser), config.restConnections, dbTimeout,
                      restThreads);

    boost::asio::io_context io(1);
    WorkQueue authWork(authThreads, config.maxConnections, config.requestsPerPerson);
    WorkQueue restWork(restThreads, config.maxConnections, config.requestsPerPerson);
    // A function call waits on its worker, whose own calls come back to the
    // REST lane: in a lane of their own, function calls never hold a thread
    // or a turn that an API request (their own inner ones included) waits for.
    WorkQueue functionWork(config.functionThreads, config.maxConnections,
                           config.functionCallsPerCaller);
    const auto lane = [&authWork, &restWork,
                       &functionWork](const http::Request& request) -> WorkQueue& {
        if (request.path.starts_with("/auth/")) {
            return authWork;
        }
        return request.path.starts_with("/functions/") ? functionWork : restWork;
    };
    http::Router router;
    const auto relay = FunctionRelay::load(config.relaySecretFile);
    HttpServer server(
        io, lane, httpLimits(config),
        [&router, &log, &relay](http::Request& request) {
            relay.admit(request);
            return dispatch(router, request, log);
        },
        [&keys, &log](const http::Request& request) {
            try {
                return callerKey(request, keys);
            } catch (const std::exception& failure) {
                log.write("request failed", "taking turns for " + Log::escaped(request.path) +
                                                " failed: " + Log::escaped(failure.what()));
                return "client " + clientKey(request.clientAddress);
            }
        });
    const int port = config.listenFd >= 0
                         ? server.adopt(config.listenFd)
                         : server.bind(config.host, config.port, config.anyPortIfTaken);
    if (port <= 0 && config.listenFd >= 0) {
        std::cerr << "vantoria-server: --listen-fd " << config.listenFd
                  << " is no listening loopback socket\n";
        return 3;
    }
    if (port <= 0) {
        std::cerr << "vantoria-server: cannot listen on " << config.host << " port " << config.port
                  << " (it is taken)\n";
        return 3;
    }
    const auto host =
        config.host.find(':') == std::string::npos ? config.host : "[" + config.host + "]";
    const auto baseUrl = "http://" + host + ":" + std::to_string(port);

    const AuthProxy authProxy(keys, config.authPort,
                              tokens::anonKey(keys, static_cast<std::int64_t>(std::time(nullptr))));
    authProxy.install(router);
    RestRoutes restRoutes(restPool, keys);
    restRoutes.install(router);
    FunctionRoutes functionRoutes(keys, config.functionsFile.empty()
                                            ? std::vector<HostedFunction>{}
                                            : loadHostedFunctions(config.functionsFile));
    functionRoutes.install(router);

    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([&](const boost::system::error_code& error, int) {
        if (!error) {
            server.stop();
            io.stop();
        }
    });
    server.start();
    if (!config.portFile.empty()) {
        writePortFile(config.portFile, port);
    }
    std::cout << "vantoria-server: listening on " << baseUrl << std::endl;
    io.run();
    // Handlers still waiting on the database give up now.
    restPool.close();
    authWork.stop();
    restWork.stop();
    functionWork.stop();
    std::cout << "vantoria-server: stopped" << std::endl;
    return 0;
}

} // namespace vt::server
