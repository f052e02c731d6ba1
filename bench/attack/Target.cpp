#include "Target.h"

#include "../MailCode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace vt::attack {

Target Target::load(const std::string& envPath, int serverPid) {
    std::ifstream file(envPath);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(file, line)) {
        const auto equals = line.find('=');
        if (!line.empty() && line[0] != '#' && equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    Target target;
    const auto url = values["SUPABASE_URL"];
    target.port = std::stoi(url.substr(url.rfind(':') + 1));
    target.anonKey = values["SUPABASE_ANON_KEY"];
    target.mailbox = values["MAILBOX"];
    target.logPath = values["VANTORIA_BACKEND_DIR"] + "/server.log";
    target.pgHost = values["PGHOST"];
    target.pgData = values["PGHOST"] + "/../data";
    target.serverPid = serverPid;
    return target;
}

Client::Client(const Target& target, int timeoutSeconds)
    : target_(target), client_("127.0.0.1", target.port) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    client_.set_read_timeout(timeoutSeconds, 0);
    client_.set_write_timeout(timeoutSeconds, 0);
    client_.set_connection_timeout(timeoutSeconds, 0);
}

Answer Client::send(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& token) {
    const httplib::Headers headers = {
        {"apikey", target_.anonKey},
        {"Authorization", "Bearer " + (token.empty() ? target_.anonKey : token)},
        {"Prefer", "return=representation"}};
    const auto start = std::chrono::steady_clock::now();
    auto result = method == "GET"     ? client_.Get(path, headers)
                  : method == "PATCH" ? client_.Patch(path, headers, body, "application/json")
                                      : client_.Post(path, headers, body, "application/json");
    Answer answer;
    answer.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (result) {
        answer.status = result->status;
        answer.body = result->body;
    }
    return answer;
}

std::string Client::signIn(const std::string& email) {
    const auto sent = send("POST", "/auth/v1/otp",
                           nlohmann::json{{"email", email}, {"create_user", true}}.dump());
    if (sent.status != 200) {
        return {};
    }
    const auto to = "To: " + email + "\r\n";
    for (int attempt = 0; attempt < 400; ++attempt) {
        for (const auto& entry : std::filesystem::directory_iterator(target_.mailbox)) {
            std::ifstream file(entry.path());
            const std::string message((std::istreambuf_iterator<char>(file)), {});
            if (entry.path().extension() != ".eml" || message.find(to) == std::string::npos) {
                continue;
            }
            std::filesystem::remove(entry.path());
            const auto verified =
                send("POST", "/auth/v1/verify",
                     nlohmann::json{
                         {"email", email}, {"token", bench::signInCode(message)}, {"type", "email"}}
                         .dump());
            const auto session = nlohmann::json::parse(verified.body, nullptr, false);
            return session.is_object() ? session.value("access_token", "") : std::string();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

Memory memoryOf(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    Memory memory;
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> memory.rssKiB;
        } else if (key == "VmHWM:") {
            status >> memory.peakKiB;
        }
    }
    return memory;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace vt::attack
