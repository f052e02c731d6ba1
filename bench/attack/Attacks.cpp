/*
 * Checks how the gateway on target.port handles malformed or oversized raw HTTP requests, and how
 * its limits behave under floods from one client. Each check returns an Outcome whose figures text
 * records what came back. Its held flag requires the expected statuses, and for most checks also
 * that serving() still finds the gateway answering afterwards. signalDatabase sends a signal to
 * the database's postmaster and its child processes found under /proc.
 */
#include "Attacks.h"

#include "Wire.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vt::attack {

namespace {
// The head ends after the Content-Type line; callers finish it either with extra ending in a blank
// line or by appending "\r\n".
std::string requestHead(const Target& target, const std::string& method, const std::string& path,
                        const std::string& extra = {}) {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + target.anonKey +
           "\r\nContent-Type: application/json\r\n" + extra;
}

// "/nowhere" must come back 404, showing the gateway still reads and answers requests after the
// previous one.
bool serving(Target& target) {
    return roundTrip(target.port, "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n").status == 404;
}

// Uses two decimals below 10 and none from 10 up: 3.14159 prints "3.14" and 42.7 prints "43".
std::string fmt(double value) {
    std::ostringstream out;
    out.precision(value < 10 ? 2 : 0);
    out << std::fixed << value;
    return out.str();
}

// The process id keeps addresses apart between runs, and n keeps them apart within one run.
std::string uniqueEmail(const std::string& tag, int n) {
    return "attack-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(n) +
           "@attack.test";
}
} // namespace

Outcome deepJson(Target& target) {
    Outcome outcome;
    // 13000 '[' then 13000 ']' make a 26000-byte body; each path must answer 400 and keep serving.
    const auto body = std::string(13000, '[') + std::string(13000, ']');
    for (const char* path : {"/rest/v1/rpc/create_vault", "/auth/v1/otp"}) {
        const auto reply =
            roundTrip(target.port,
                      requestHead(target, "POST", path,
                                  "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n") +
                          body);
        outcome.figures += std::string(path) + " " + std::to_string(body.size()) + " B of [ -> " +
                           std::to_string(reply.status) + "; ";
        // held is ANDed with each check, so one miss clears it for good.
        outcome.held = outcome.held && reply.status == 400 && serving(target);
    }
    // A body sent with Content-Encoding: gzip must be refused with 415.
    const std::string compressed(441, '\x1f');
    const auto reply = roundTrip(target.port, requestHead(target, "POST", "/auth/v1/otp",
                                                          "Content-Encoding: gzip\r\nContent-"
                                                          "Length: 441\r\n\r\n") +
                                                  compressed);
    outcome.figures += "441 B gzip -> " + std::to_string(reply.status);
    outcome.held = outcome.held && reply.status == 415 && serving(target);
    return outcome;
}

Outcome endlessBodies(Target& target) {
    Outcome outcome;
    // The size line "10000" is hexadecimal, as chunked encoding requires, so it announces exactly
    // the 65536 bytes that follow.
    const std::string chunk = "10000\r\n" + std::string(65536, ' ') + "\r\n";
    std::size_t sent = 0;
    const auto chunked = stream(
        target.port,
        requestHead(target, "POST", "/auth/v1/otp", "Transfer-Encoding: chunked\r\n\r\n"),
        [&chunk] { return chunk; }, 100u << 20, std::chrono::seconds(20), sent);
    // sent is filled in by stream and reported here in KiB.
    outcome.figures = "chunked 100 MB -> " + std::to_string(chunked.status) + " after " +
                      std::to_string(sent / 1024) + " KiB sent; ";
    outcome.held = chunked.status == 413 && serving(target);
    // 59 * 1024 = 60416 bytes, again marked gzip and expected to be refused with 415.
    const std::string bomb(59 * 1024, '\x1f');
    const auto gzip =
        roundTrip(target.port, requestHead(target, "POST", "/auth/v1/otp",
                                           "Content-Encoding: gzip\r\nContent-Length: " +
                                               std::to_string(bomb.size()) + "\r\n\r\n") +
                                   bomb);
    outcome.figures += "59 KiB gzip -> " + std::to_string(gzip.status);
    outcome.held = outcome.held && gzip.status == 415 && serving(target);
    return outcome;
}

Outcome endlessHeaders(Target& target) {
    Outcome outcome;
    // Each line is 1012 bytes (10 of header name, 1000 'a's, CRLF). No blank line ever closes the
    // head, and the gateway must answer 431.
    const std::string line = "X-Filler: " + std::string(1000, 'a') + "\r\n";
    std::size_t sent = 0;
    const auto reply = stream(
        target.port, "GET /rest/v1/vaults HTTP/1.1\r\nHost: x\r\n", [&line] { return line; },
        100u << 20, std::chrono::seconds(20), sent);
    outcome.figures = "100 MB of header lines -> " + std::to_string(reply.status) + " after " +
                      std::to_string(sent / 1024) + " KiB sent";
    outcome.held = reply.status == 431 && serving(target);
    return outcome;
}

Outcome byteRanges(Target& target, const std::string& token) {
    Outcome outcome;
    const std::string path = "/rest/v1/vaults?select=id,name,device,note,locked_at,"
                             "delay_duration_ms,lock_status&deleted_at=is.null";
    const auto auth = "Authorization: Bearer " + token + "\r\n";
    // One "0-" plus 500 ",0-" make 501 overlapping ranges.
    std::string ranges = "Range: bytes=0-";
    for (int i = 0; i < 500; ++i) {
        ranges += ",0-";
    }
    const auto plain = roundTrip(target.port, requestHead(target, "GET", path, auth + "\r\n"));
    const auto ranged =
        roundTrip(target.port, requestHead(target, "GET", path, auth + ranges + "\r\n\r\n"));
    outcome.figures = "501 ranges -> " + std::to_string(ranged.status) + ", " +
                      std::to_string(ranged.bytes) +
                      " B back (plain: " + std::to_string(plain.bytes) + " B)";
    // Held only when the ranges are ignored: status 200 and the same body the plain request got.
    outcome.held = ranged.status == 200 && ranged.body == plain.body;
    return outcome;
}

Outcome forgedLogLines(Target& target) {
    Outcome outcome;
    // %0A encodes a line break inside the path; the check demands a 404 for it and a 400 for the
    // invalid UTF-8 escapes.
    const auto forged = roundTrip(
        target.port, requestHead(target, "GET", "/rest/v1/x%0Aforged-by-attacker") + "\r\n");
    const auto invalid =
        roundTrip(target.port, requestHead(target, "GET", "/rest/v1/vaults%FF%FE") + "\r\n");
    std::ifstream log(target.logPath);
    std::string line;
    int forgedLines = 0;
    while (std::getline(log, line)) {
        // rfind at position 0 matches only at the start, so this counts log lines that begin with
        // "forged".
        forgedLines += line.rfind("forged", 0) == 0 ? 1 : 0;
    }
    outcome.figures = "encoded line break -> " + std::to_string(forged.status) +
                      ", invalid UTF-8 -> " + std::to_string(invalid.status) +
                      ", forged log lines: " + std::to_string(forgedLines);
    outcome.held = forged.status == 404 && invalid.status == 400 && forgedLines == 0;
    return outcome;
}

// One sign-in is followed by 20 rounds of start, create and lock. held requires exactly 2
// successful starts and a refusal coded "too_many_running_fasts".
Outcome poolTakeover(Target& target) {
    Outcome outcome;
    Client client(target);
    const auto token = client.signIn(uniqueEmail("pool", 0));
    int started = 0;
    int locked = 0;
    std::string refusal;
    for (int round = 0; round < 20; ++round) {
        const auto start = client.send("POST", "/functions/v1/start-fast",
                                       R"({"delay_duration_ms":600000})", token);
        if (start.status != 200) {
            // refusal keeps the last refused round's error_code, or "?" when that reply has none.
            refusal = nlohmann::json::parse(start.body, nullptr, false).value("error_code", "?");
            continue;
        }
        ++started;
        const auto created = client.send(
            "POST", "/rest/v1/rpc/create_vault",
            R"({"p_name":"x","p_delay_duration_ms":600000,"p_skips_assistive_access_setup":true,)"
            R"("p_flow_position":"ceremony.pass3","p_pin":"1234"})",
            token);
        const auto id = nlohmann::json::parse(created.body, nullptr, false).value("id", "");
        const auto lock =
            client.send("PATCH", "/rest/v1/vaults?id=eq." + id + "&select=id",
                        R"({"lock_status":"retrieval_pending","flow_position":"done"})", token);
        // Locks are reported but do not enter held.
        locked += lock.status == 200 ? 1 : 0;
    }
    outcome.figures = "20 rounds of start, create, lock by one person: " + std::to_string(started) +
                      " accounts handed out, " + std::to_string(locked) + " locks, then " + refusal;
    outcome.held = !token.empty() && started == 2 && refusal == "too_many_running_fasts";
    return outcome;
}

Outcome volume(Target& target, const std::string& token) {
    Outcome outcome;
    Client client(target);
    int mailed = 0;
    int limited = 0;
    const auto start = std::chrono::steady_clock::now();
    // Each mail request uses a fresh address and its own connection, closed after the reply.
    for (int i = 0; i < 1000; ++i) {
        const auto body =
            nlohmann::json{{"email", uniqueEmail("flood", i)}, {"create_user", true}}.dump();
        const auto reply =
            roundTrip(target.port, requestHead(target, "POST", "/auth/v1/otp",
                                               "Connection: close\r\nContent-Length: " +
                                                   std::to_string(body.size()) + "\r\n\r\n") +
                                       body);
        mailed += reply.status == 200 ? 1 : 0;
        limited += reply.status == 429 ? 1 : 0;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int created = 0;
    int refused = 0;
    for (int i = 0; i < 1000; ++i) {
        const auto reply = client.send(
            "POST", "/rest/v1/rpc/create_vault",
            R"({"p_name":"x","p_delay_duration_ms":600000,"p_skips_assistive_access_setup":true,)"
            R"("p_flow_position":"ceremony.pass3","p_pin":"1234"})",
            token);
        created += reply.status == 200 ? 1 : 0;
        refused += reply.status == 429 ? 1 : 0;
    }
    // held below requires that every reply was either 200 or 429, with at most 60 mails and 30
    // vaults let through.
    outcome.figures = "1000 sign-in mails in " + fmt(seconds) + " s: " + std::to_string(mailed) +
                      " sent, " + std::to_string(limited) +
                      " x 429; 1000 vaults: " + std::to_string(created) + " created, " +
                      std::to_string(refused) + " x 429";
    // The limits count in windows (5 minutes for mails, an hour for vaults);
    // a flood may span two mail windows.
    outcome.held =
        mailed <= 2 * 30 && limited == 1000 - mailed && created <= 30 && refused == 1000 - created;
    return outcome;
}

// Reads the postmaster's pid from postmaster.pid in the data directory. A missing or unreadable
// file leaves it 0, and then nothing is signalled.
void signalDatabase(const Target& target, int signal) {
    std::ifstream pidFile(target.pgData + "/postmaster.pid");
    int postmaster = 0;
    pidFile >> postmaster;
    if (postmaster <= 0) {
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        // Only all-digit names under /proc are process directories.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The command name in parentheses may itself hold spaces or ')', so fields are read after
        // the last ')': state, then parent pid.
        const auto close = text.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        // Children are signalled during the scan, and the postmaster only after it.
        if (parent == postmaster) {
            ::kill(std::stoi(name), signal);
        }
    }
    ::kill(postmaster, signal);
}

} // namespace vt::attack
