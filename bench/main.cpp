// Load benchmark of the backend: N concurrent clients each sign in and run a
// whole fast through the gateway, then the same SQL straight over libpq.
// Bounded: a fixed number of fasts per client, loopback only.
#include "BenchEnv.h"
#include "DirectFast.h"
#include "GatewayFast.h"
#include "Phase.h"
#include "Report.h"

#include "Crypto.h"
#include "Keys.h"
#include "PgPool.h"

#include <filesystem>
#include <iostream>
#include <sstream>

using namespace vt::bench;
namespace pg = vt::server::pg;

namespace {
// Defaults run three rounds of 1, 10 and 50 concurrent clients; parse can replace every field.
struct Options {
    std::string envFile;
    std::vector<int> clients = {1, 10, 50};
    int fastsPerRound = 300; // split among the clients, at least 4 each
    std::size_t dbConnections = 8;
};

// Reads flags as name-value pairs. An unknown name throws, and std::stoi throws on a non-number;
// both end in main's exit code 2. --clients replaces the whole list, so "5,20" gives {5, 20}.
Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--env") {
            options.envFile = value;
        } else if (name == "--clients") {
            options.clients.clear();
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                options.clients.push_back(std::stoi(item));
            }
        } else if (name == "--fasts") {
            options.fastsPerRound = std::stoi(value);
        } else if (name == "--db-connections") {
            options.dbConnections = static_cast<std::size_t>(std::stoi(value));
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    if (options.envFile.empty()) {
        throw std::invalid_argument("usage: vantoria-bench --env backend.env [--clients 1,10,50] "
                                    "[--fasts 300] [--db-connections 8]");
    }
    return options;
}

// The options string makes every session use UTC and cancels any statement after 15000 ms.
pg::Settings settings(const BenchEnv& env, const std::string& user) {
    return {{"host", env.value("PGHOST")},
            {"port", env.value("PGPORT")},
            {"dbname", env.value("PGDATABASE")},
            {"user", user},
            {"options", "-c TimeZone=UTC -c statement_timeout=15000"}};
}

// Divides with rounding down, then applies a floor of four: 300 fasts over 50 clients gives 6
// each, and over 100 clients gives 3, raised to 4.
int fastsPerClient(const Options& options, int clients) {
    return std::max(4, options.fastsPerRound / clients);
}

// Enough spare recovery accounts that no fast is refused for want of one.
void seedAccounts(pg::Connection& superuser, const std::string& run, int count) {
    // Addresses are bench-<run>-<n>@example.com for n from 1 to count. Each password is a random
    // UUID with its dashes removed.
    superuser.exec("insert into private.recovery_accounts (email, password) "
                   "select format('bench-%s-%s@example.com', $1::text, n), "
                   "replace(gen_random_uuid()::text, '-', '') "
                   "from generate_series(1, $2::int) n",
                   {run, std::to_string(count)});
}

// Counts vaults still in 'retrieval_pending' whose owner's email matches a LIKE pattern.
int lockedVaults(pg::Connection& superuser, const std::string& emailPattern) {
    const auto result = superuser.exec(
        "select count(*) from public.vaults v join auth.users u on u.id = v.owner_id "
        "where u.email like $1 and v.lock_status = 'retrieval_pending'",
        {emailPattern});
    return std::stoi(result.text(0, 0));
}
} // namespace

int main(int argc, char** argv) {
    try {
        const auto options = parse(argc, argv);
        const auto env = BenchEnv::load(options.envFile);
        const auto keys = vt::server::Keys::load(env.value("JWT_SECRET_FILE"));
        pg::Connection superuser(settings(env, "postgres"));
        pg::Pool restPool(settings(env, "authenticator"), options.dbConnections);

        // Four random bytes as 8 hex digits. The tag goes into every email, so separate runs never
        // share an address or count each other's vaults.
        const auto run = [] {
            std::string hex;
            for (const char byte : vt::server::crypto::randomBytes(4)) {
                hex += "0123456789abcdef"[static_cast<unsigned char>(byte) >> 4];
                hex += "0123456789abcdef"[static_cast<unsigned char>(byte) & 15];
            }
            return hex;
        }();
        // One account per fast on each path, plus 20 spare, which covers the two warm-ups of 2
        // clients by 3 fasts. With the defaults: 2 × (300 + 300 + 300) + 20 = 1820.
        int needed = 20;
        for (const int clients : options.clients) {
            needed += 2 * clients * fastsPerClient(options, clients);
        }
        seedAccounts(superuser, run, needed);

        // Each call builds a new client held by a shared_ptr, so the returned std::function can be
        // copied while keeping the client alive.
        const auto gatewayRunner = [&env]() -> FastRunner {
            auto client = std::make_shared<GatewayFast>(env);
            return [client](const std::string& email, Latencies& latencies) {
                return client->run(email, latencies);
            };
        };
        // Captures env, restPool and keys by reference; these locals of the try block outlive
        // every phase.
        const auto directRunner = [&]() -> FastRunner {
            auto client = std::make_shared<DirectFast>(std::stoi(env.value("AUTH_PORT")), restPool,
                                                       keys, env.value("MAILBOX"));
            return [client](const std::string& email, Latencies& latencies) {
                return client->run(email, latencies);
            };
        };
        const auto emails = [&run](const std::string& mode, int clients) {
            return [=](int client, int fast) {
                return mode + "-" + run + "-" + std::to_string(clients) + "-" +
                       std::to_string(client) + "-" + std::to_string(fast) + "@bench.test";
            };
        };

        // Warm both paths up (connections, caches) before measuring.
        runPhase(2, 3, gatewayRunner, emails("warm-g", 0));
        runPhase(2, 3, directRunner, emails("warm-d", 0));

        std::vector<Round> rounds;
        for (const int clients : options.clients) {
            const int perClient = fastsPerClient(options, clients);
            std::cerr << "N = " << clients << ": " << clients * perClient << " fasts each way\n";
            // Each path runs in two halves, gateway, direct, direct, gateway, so that load
            // drifting during the round weighs on both alike.
            Round round{clients, {}, {}, 0, 0};
            // With an odd count the first half is the smaller one: 7 per client splits into 3,
            // then 4.
            const int first = perClient / 2;
            // offset continues the numbering across the two halves: with 6 per client, fasts 0 to
            // 2 and then 3 to 5, so no email repeats.
            const auto half = [&](const std::string& mode, int offset, int count,
                                  const std::function<FastRunner()>& runner) {
                const auto named = emails(mode, clients);
                return runPhase(clients, count, runner, [named, offset](int client, int fast) {
                    return named(client, offset + fast);
                });
            };
            round.gateway = half("g", 0, first, gatewayRunner);
            round.direct = half("d", 0, first, directRunner);
            round.direct.add(half("d", first, perClient - first, directRunner));
            round.gateway.add(half("g", first, perClient - first, gatewayRunner));
            // Fasts run minus vaults found locked for this mode and N. The dash after N keeps the
            // N = 1 pattern from matching emails for N = 10.
            round.gatewayLost =
                round.gateway.fasts -
                lockedVaults(superuser, "g-" + run + "-" + std::to_string(clients) + "-%");
            round.directLost =
                round.direct.fasts -
                lockedVaults(superuser, "d-" + run + "-" + std::to_string(clients) + "-%");
            rounds.push_back(std::move(round));
        }
        printReport(std::cout, rounds);
        // Exit code 0 only if no round has a failure or a lost fast on either path.
        bool clean = true;
        for (const auto& round : rounds) {
            clean = clean && round.gateway.failures == 0 && round.direct.failures == 0 &&
                    round.gatewayLost == 0 && round.directLost == 0;
        }
        return clean ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "vantoria-bench: " << error.what() << '\n';
        return 2;
    }
}
