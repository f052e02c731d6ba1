#include "Config.h"
#include "Keys.h"
#include "Serve.h"
#include "Tokens.h"

#include <sys/stat.h>

#include <iostream>
#include <stdexcept>

namespace {
// The anon key is issued at the secret's creation time, so every start over
// the same secret prints the same key.
std::int64_t secretCreatedAt(const vt::server::ServerConfig& config) {
    struct stat info {};
    return !config.jwtSecretFile.empty() && ::stat(config.jwtSecretFile.c_str(), &info) == 0
               ? static_cast<std::int64_t>(info.st_mtime)
               : 0;
}
int printAnonKey(const vt::server::ServerConfig& config) {
    const auto keys = vt::server::Keys::load(config.jwtSecretFile);
    std::cout << vt::server::tokens::anonKey(keys, secretCreatedAt(config)) << '\n';
    return 0;
}
int printServiceRoleKey(const vt::server::ServerConfig& config) {
    const auto keys = vt::server::Keys::load(config.jwtSecretFile);
    std::cout << vt::server::tokens::serviceRoleKey(keys, secretCreatedAt(config)) << '\n';
    return 0;
}
int printPublishableKey(const vt::server::ServerConfig& config) {
    std::cout << vt::server::Keys::load(config.jwtSecretFile).publishable << '\n';
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    try {
        const auto command = vt::server::parseCommandLine({argv + 1, argv + argc});
        switch (command.kind) {
        case vt::server::ParsedCommand::Kind::Serve:
            return vt::server::serve(command.config);
        case vt::server::ParsedCommand::Kind::AnonKey:
            return printAnonKey(command.config);
        case vt::server::ParsedCommand::Kind::PublishableKey:
            return printPublishableKey(command.config);
        case vt::server::ParsedCommand::Kind::ServiceRoleKey:
            return printServiceRoleKey(command.config);
        case vt::server::ParsedCommand::Kind::Help:
            std::cout << vt::server::usageText();
            return 0;
        }
    } catch (const std::invalid_argument& error) {
        std::cerr << "vantoria-server: " << error.what() << "\n\n" << vt::server::usageText();
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "vantoria-server: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
