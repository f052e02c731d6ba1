#include "Config.h"

#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>

namespace vt::server {

namespace {
int toInt(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high));
    }
    return value;
}

using Setter = std::function<void(ServerConfig&, const std::string&)>;

const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"--host", [](ServerConfig& c, const std::string& v) { c.host = v; }},
        {"--port",
         [](ServerConfig& c, const std::string& v) { c.port = toInt("--port", v, 0, 65535); }},
        {"--port-file", [](ServerConfig& c, const std::string& v) { c.portFile = v; }},
        {"--listen-fd",
         [](ServerConfig& c, const std::string& v) {
             c.listenFd = toInt("--listen-fd", v, 3, 65535);
         }},
        {"--function-threads",
         [](ServerConfig& c, const std::string& v) {
             c.functionThreads = static_cast<std::size_t>(toInt("--function-threads", v, 1, 1024));
         }},
        {"--function-calls-per-caller",
         [](ServerConfig& c, const std::string& v) {
             c.functionCallsPerCaller =
                 static_cast<std::size_t>(toInt("--function-calls-per-caller", v, 1, 1024));
         }},
        {"--pg-host", [](ServerConfig& c, const std::string& v) { c.pgHost = v; }},
        {"--pg-port", [](ServerConfig& c, const std::string& v) { c.pgPort = v; }},
        {"--pg-database", [](ServerConfig& c, const std::string& v) { c.pgDatabase = v; }},
        {"--auth-port",
         [](ServerConfig& c, const std::string& v) {
             c.authPort = toInt("--auth-port", v, 1, 65535);
         }},
        {"--jwt-secret-file", [](ServerConfig& c, const std::string& v) { c.jwtSecretFile = v; }},
        {"--functions", [](ServerConfig& c, const std::string& v) { c.functionsFile = v; }},
        {"--relay-secret-file",
         [](ServerConfig& c, const std::string& v) { c.relaySecretFile = v; }},
        {"--db-connections",
         [](ServerConfig& c, const std::string& v) {
             c.restConnections = static_cast<std::size_t>(toInt("--db-connections", v, 1, 64));
         }},
        {"--threads",
         [](ServerConfig& c, const std::string& v) {
             c.httpThreads = static_cast<std::size_t>(toInt("--threads", v, 8, 1024));
         }},
        {"--on-port-taken",
         [](ServerConfig& c, const std::string& v) {
             if (v != "fail" && v != "any") {
                 throw std::invalid_argument("--on-port-taken takes fail or any");
             }
             c.anyPortIfTaken = v == "any";
         }},
        {"--db-timeout",
         [](ServerConfig& c, const std::string& v) {
             c.dbTimeoutSeconds = toInt("--db-timeout", v, 1, 60);
         }},
        {"--max-connections",
         [](ServerConfig& c, const std::string& v) {
             c.maxConnections = static_cast<std::size_t>(toInt("--max-connections", v, 16, 60000));
         }},
        {"--connections-per-address",
         [](ServerConfig& c, const std::string& v) {
             c.connectionsPerAddress =
                 static_cast<std::size_t>(toInt("--connections-per-address", v, 4, 60000));
         }},
        {"--requests-per-person",
         [](ServerConfig& c, const std::string& v) {
             c.requestsPerPerson =
                 static_cast<std::size_t>(toInt("--requests-per-person", v, 1, 64));
         }},
        {"--unsent-reply-mb",
         [](ServerConfig& c, const std::string& v) {
             c.unsentReplyMegabytes =
                 static_cast<std::size_t>(toInt("--unsent-reply-mb", v, 1, 4096));
         }},
    };
    return table;
}
} // namespace

ParsedCommand parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommand command;
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        return command;
    }
    if (arguments[0] == "serve") {
        command.kind = ParsedCommand::Kind::Serve;
    } else if (arguments[0] == "anon-key") {
        command.kind = ParsedCommand::Kind::AnonKey;
    } else if (arguments[0] == "publishable-key") {
        command.kind = ParsedCommand::Kind::PublishableKey;
    } else if (arguments[0] == "service-role-key") {
        command.kind = ParsedCommand::Kind::ServiceRoleKey;
    } else {
        throw std::invalid_argument("unknown command: " + arguments[0]);
    }
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const auto setter = setters().find(arguments[i]);
        if (setter == setters().end()) {
            throw std::invalid_argument("unknown option: " + arguments[i]);
        }
        if (i + 1 >= arguments.size()) {
            throw std::invalid_argument(arguments[i] + " needs a value");
        }
        setter->second(command.config, arguments[i + 1]);
    }
    if (command.kind == ParsedCommand::Kind::Serve && command.config.pgHost.empty()) {
        throw std::invalid_argument("serve needs --pg-host");
    }
    const auto& host = command.config.host;
    if (host != "localhost" && host != "::1" && host.rfind("127.", 0) != 0) {
        throw std::invalid_argument("--host must be a loopback address");
    }
    return command;
}

const char* usageText() {
    return "usage: vantoria-server serve --pg-host SOCKET_DIR [options]\n"
           "       vantoria-server anon-key [--jwt-secret-file FILE]\n"
           "       vantoria-server publishable-key [--jwt-secret-file FILE]\n"
           "       vantoria-server service-role-key [--jwt-secret-file FILE]\n"
           "\n"
           "The JWT secret comes from --jwt-secret-file FILE (mode 0600) or, without\n"
           "that option, from the environment variable VANTORIA_JWT_SECRET.\n"
           "\n"
           "serve options:\n"
           "  --host ADDR           loopback address to listen on (127.0.0.1)\n"
           "  --port N              port to try first (54321)\n"
           "  --on-port-taken any|fail  take any free port, or fail, when --port is taken (any)\n"
           "  --port-file FILE      write the bound port here once serving\n"
           "  --listen-fd N         serve on this listening socket, already bound (no --port)\n"
           "  --pg-port N           database socket port (5432)\n"
           "  --pg-database NAME    database (vantoria)\n"
           "  --auth-port N         the auth service's port on 127.0.0.1, behind /auth/v1\n"
           "  --functions FILE      hosted functions, a line each: NAME SOCKET_PATH "
           "VERIFY_JWT(true|false)\n"
           "  --relay-secret-file FILE  the secret of the functions that forward an address "
           "(0600)\n"
           "  --function-threads N  threads for function calls (32)\n"
           "  --function-calls-per-caller N  function calls of one caller run at once (10)\n"
           "  --db-connections N    database connections for API requests (8)\n"
           "  --threads N           request threads of each database pool (its connections and "
           "one)\n"
           "  --db-timeout S        seconds a request waits for the database before 503 (5)\n"
           "  --max-connections N   open connections at most (4096)\n"
           "  --connections-per-address N  open connections one address may hold (1024)\n"
           "  --requests-per-person N  requests of one person (or client) run at once (4)\n"
           "  --unsent-reply-mb N   reply megabytes held for slow readers, all together (64)\n";
}

} // namespace vt::server
