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

// Sets one option's value; `option` names it in an error.
using Setter = std::function<void(ServerConfig&, const std::string& option, const std::string&)>;

Setter text(std::string ServerConfig::*field) {
    return [field](ServerConfig& c, const std::string&, const std::string& v) { c.*field = v; };
}

template <class Number> Setter whole(Number ServerConfig::*field, int low, int high) {
    return [field, low, high](ServerConfig& c, const std::string& option, const std::string& v) {
        c.*field = static_cast<Number>(toInt(option, v, low, high));
    };
}

const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"--host", text(&ServerConfig::host)},
        {"--port", whole(&ServerConfig::port, 0, 65535)},
        {"--port-file", text(&ServerConfig::portFile)},
        {"--listen-fd", whole(&ServerConfig::listenFd, 3, 65535)},
        {"--function-threads", whole(&ServerConfig::functionThreads, 1, 1024)},
        {"--function-calls-per-caller", whole(&ServerConfig::functionCallsPerCaller, 1, 1024)},
        {"--pg-host", text(&ServerConfig::pgHost)},
        {"--pg-port", text(&ServerConfig::pgPort)},
        {"--pg-database", text(&ServerConfig::pgDatabase)},
        {"--auth-port", whole(&ServerConfig::authPort, 1, 65535)},
        {"--jwt-secret-file", text(&ServerConfig::jwtSecretFile)},
        {"--functions", text(&ServerConfig::functionsFile)},
        {"--relay-secret-file", text(&ServerConfig::relaySecretFile)},
        {"--db-connections", whole(&ServerConfig::restConnections, 1, 64)},
        {"--threads", whole(&ServerConfig::httpThreads, 8, 1024)},
        {"--on-port-taken",
         [](ServerConfig& c, const std::string&, const std::string& v) {
             if (v != "fail" && v != "any") {
                 throw std::invalid_argument("--on-port-taken takes fail or any");
             }
             c.anyPortIfTaken = v == "any";
         }},
        {"--db-timeout", whole(&ServerConfig::dbTimeoutSeconds, 1, 60)},
        {"--max-connections", whole(&ServerConfig::maxConnections, 16, 60000)},
        {"--connections-per-address", whole(&ServerConfig::connectionsPerAddress, 4, 60000)},
        {"--requests-per-person", whole(&ServerConfig::requestsPerPerson, 1, 64)},
        {"--unsent-reply-mb", whole(&ServerConfig::unsentReplyMegabytes, 1, 4096)},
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
        setter->second(command.config, arguments[i], arguments[i + 1]);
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
