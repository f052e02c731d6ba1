#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <vector>

namespace vt::attack {

// The backend under attack, as its backend.env describes it.
struct Target {
    int port = 0;
    std::string anonKey;
    std::string mailbox;
    std::string logPath;
    std::string pgHost; // the socket folder
    std::string pgData; // the cluster's data folder (postmaster.pid)
    int serverPid = 0;

    static Target load(const std::string& envPath, int serverPid);
};

struct Answer {
    int status = 0; // 0: no answer
    double ms = 0;
    std::string body;
};

// An ordinary client with one kept-alive connection.
class Client {
public:
    explicit Client(const Target& target, int timeoutSeconds = 30);

    Answer send(const std::string& method, const std::string& path, const std::string& body = {},
                const std::string& token = {});
    // Signs in a new address through the mailbox; the access token, or empty.
    std::string signIn(const std::string& email);

private:
    const Target& target_;
    httplib::Client client_;
};

// Resident memory of a process: now and its peak, in KiB.
struct Memory {
    long rssKiB = 0;
    long peakKiB = 0;
};
Memory memoryOf(int pid);

// Percentile of a sample (0..100); 0 for an empty one.
double percentile(std::vector<double> values, double p);

} // namespace vt::attack
