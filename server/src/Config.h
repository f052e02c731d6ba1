#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vt::server {

// Settings of one server run, read once from the command line. The JWT
// secret is not among them: it comes from a file or the environment (Keys).
struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 54321;
    std::string portFile; // where the bound port is written once serving
    std::string pgHost;   // the database's socket directory
    std::string pgPort = "5432";
    std::string pgDatabase = "vantoria";
    std::string restUser = "authenticator";
    int authPort = 0;            // the auth service on 127.0.0.1; 0: none (503)
    std::string jwtSecretFile;   // empty: take VANTORIA_JWT_SECRET
    std::string functionsFile;   // the hosted functions: lines of name, socket path, verify_jwt
    std::string relaySecretFile; // the secret of the functions that forward an address
    int listenFd = -1;           // a listening socket handed down by whoever keeps the port
    std::size_t restConnections = 8;
    std::size_t authRequests = 8; // requests passed to the auth service at once
    std::size_t httpThreads = 0;  // request handlers; 0: one a database connection, and two
                                  // more for requests that need none
    bool anyPortIfTaken = true;   // false: fail when --port is taken
    int dbTimeoutSeconds = 5;     // a request's wait for the database, then 503
    std::size_t maxConnections = 4096;
    std::size_t connectionsPerAddress = 1024;
    std::size_t requestsPerPerson = 4; // running at once; the rest wait their turn
    // Function calls wait on their workers, for up to 150 s: they have threads
    // of their own, so that they never hold up the API's requests.
    std::size_t functionThreads = 32;
    std::size_t functionCallsPerCaller = 10; // the schedule's calls of one minute, side by side
    std::size_t unsentReplyMegabytes = 64;
};

struct ParsedCommand {
    enum class Kind { Serve, AnonKey, PublishableKey, ServiceRoleKey, Help };
    Kind kind = Kind::Help;
    ServerConfig config;
};

// Throws std::invalid_argument with a sentence for the person at the shell.
[[nodiscard]] ParsedCommand parseCommandLine(const std::vector<std::string>& arguments);

[[nodiscard]] const char* usageText();

} // namespace vt::server
