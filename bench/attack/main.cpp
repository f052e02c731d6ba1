// The attack script: each finding of the review of the backend under hostile
// clients, run against a private backend on 127.0.0.1, with the figures.
//
//   vantoria-attack --env DIR/backend.env --server-pid PID
//   vantoria-attack --hold-port PORT SECONDS   (listen there, for the port check)
#include "Attacks.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>
#include <thread>

using namespace vt::attack;

namespace {
int holdPort(int port, int seconds) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        std::cerr << "vantoria-attack: cannot listen on " << port << '\n';
        return 1;
    }
    std::cout << "holding " << port << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
}

bool report(const char* finding, const Outcome& outcome) {
    std::cout << (outcome.held ? "[held]  " : "[FAILED]") << ' ' << finding << ": "
              << outcome.figures << std::endl;
    return outcome.held;
}
} // namespace

int main(int argc, char** argv) {
    std::string envPath;
    int serverPid = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--hold-port" && i + 2 < argc) {
            return holdPort(std::stoi(argv[i + 1]), std::stoi(argv[i + 2]));
        }
        if (option == "--env") {
            envPath = argv[i + 1];
        } else if (option == "--server-pid") {
            serverPid = std::stoi(argv[i + 1]);
        }
    }
    if (envPath.empty() || serverPid <= 0) {
        std::cerr << "usage: vantoria-attack --env FILE --server-pid PID\n";
        return 2;
    }
    auto target = Target::load(envPath, serverPid);
    Client client(target);
    const auto token = client.signIn("attack-user-" + std::to_string(::getpid()) + "@attack.test");
    if (token.empty()) {
        std::cerr << "vantoria-attack: cannot sign in\n";
        return 1;
    }
    client.send("POST", "/rest/v1/rpc/create_vault",
                R"({"p_name":"r","p_delay_duration_ms":600000,"p_skips_assistive_access_setup":)"
                R"(true,"p_flow_position":"ceremony.pass3","p_pin":"1111"})",
                token);

    bool held = true;
    held &= report("1 deep JSON", deepJson(target));
    held &= report("2 bodies past the limit", endlessBodies(target));
    held &= report("3 endless headers", endlessHeaders(target));
    held &= report("4 byte ranges", byteRanges(target, token));
    held &= report("9 forged log lines", forgedLogLines(target));
    held &= report("7 one person and the pool", poolTakeover(target));
    held &= report("5 connections", manyConnections(target, token, 1000, 20));
    held &= report("6 database stall", databaseStall(target, token, 15));
    held &= report("8 volume", volume(target, token));
    const auto memory = memoryOf(serverPid);
    const bool bounded = memory.peakKiB < 64 * 1024;
    std::cout << (bounded ? "[held]  " : "[FAILED]") << " memory: peak RSS "
              << memory.peakKiB / 1024 << " MiB (bound 64 MiB), now " << memory.rssKiB / 1024
              << " MiB" << std::endl;
    held &= bounded;
    held &= report("6 stop during a stall", stopDuringStall(target, token));
    return held ? 0 : 1;
}
