#include "Serve.h"

#include "AuthRoutes.h"
#include "FunctionRoutes.h"
#include "Gateway.h"
#include "Keys.h"
#include "Mailbox.h"
#include "PgPool.h"
#include "PinMailer.h"
#include "RestRoutes.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

namespace vt::server {

namespace {
// The library listens with a backlog of 5: a burst of new connections beyond
// that waits for the client's SYN retry, a whole second. Widen it.
class HttpServer : public httplib::Server {
public:
    void widenBacklog() { ::listen(svr_sock_, 1024); }
};

pg::Settings databaseSettings(const ServerConfig& config, const std::string& user) {
    return {{"host", config.pgHost},
            {"port", config.pgPort},
            {"dbname", config.pgDatabase},
            {"user", user},
            {"application_name", "vantoria-server"},
            {"connect_timeout", "10"},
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

// Waits for SIGTERM or SIGINT (blocked in every thread) and stops the server.
std::thread signalWatcher(httplib::Server& server, const std::atomic<bool>& finished) {
    return std::thread([&server, &finished] {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        const timespec second{1, 0};
        while (!finished) {
            if (sigtimedwait(&signals, nullptr, &second) > 0) {
                server.stop();
                return;
            }
        }
    });
}

int bindPort(httplib::Server& server, const ServerConfig& config) {
    if (config.port != 0 && server.bind_to_port(config.host, config.port)) {
        return config.port;
    }
    return server.bind_to_any_port(config.host);
}
} // namespace

int serve(const ServerConfig& config) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const auto keys = Keys::load(config.jwtSecretFile);
    pg::Pool restPool(databaseSettings(config, config.restUser), config.restConnections);
    pg::Pool authPool(databaseSettings(config, config.authUser), config.authConnections);
    const Mailbox mailbox(config.mailbox);

    HttpServer server;
    const auto threads = config.httpThreads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_keep_alive_max_count(10000);
    server.set_keep_alive_timeout(10);
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(64 * 1024);
    // The library's default adds SO_REUSEPORT, which lets a second server
    // share a busy port and take half its connections. Address reuse only.
    server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    const int port = bindPort(server, config);
    if (port <= 0) {
        std::cerr << "vantoria-server: cannot listen on " << config.host << '\n';
        return 1;
    }
    server.widenBacklog();
    const auto host =
        config.host.find(':') == std::string::npos ? config.host : "[" + config.host + "]";
    const auto baseUrl = "http://" + host + ":" + std::to_string(port);

    installGateway(server);
    AuthRoutes authRoutes(authPool, keys, mailbox, baseUrl + "/auth/v1");
    authRoutes.install(server);
    RestRoutes restRoutes(restPool, keys);
    restRoutes.install(server);
    FunctionRoutes functionRoutes(restPool, keys);
    functionRoutes.install(server);

    PinMailer mailer(restPool, mailbox, std::chrono::seconds(config.mailIntervalSeconds));
    mailer.start();
    std::atomic<bool> finished = false;
    auto watcher = signalWatcher(server, finished);

    if (!config.portFile.empty()) {
        writePortFile(config.portFile, port);
    }
    std::cout << "vantoria-server: listening on " << baseUrl << std::endl;
    const bool listened = server.listen_after_bind();
    finished = true;
    watcher.join();
    mailer.stop();
    std::cout << "vantoria-server: stopped" << std::endl;
    return listened ? 0 : 1;
}

} // namespace vt::server
