/*
 * Reads a KEY=VALUE file into a map and derives the gateway's host and port from its SUPABASE_URL
 * entry.
 */
#include "BenchEnv.h"

#include <fstream>
#include <stdexcept>

namespace vt::bench {

// Empty lines, lines starting with '#' and lines without '=' are skipped. The value is everything
// after the first '=', untrimmed, and a repeated key keeps its last value.
BenchEnv BenchEnv::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    BenchEnv env;
    std::string line;
    while (std::getline(file, line)) {
        const auto equals = line.find('=');
        if (!line.empty() && line[0] != '#' && equals != std::string::npos) {
            env.values_[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return env;
}

std::string BenchEnv::value(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::string() : found->second;
}

std::string BenchEnv::host() const {
    const auto url = value("SUPABASE_URL");
    const auto start = url.find("://") + 3;
    return url.substr(start, url.rfind(':') - start);
}

int BenchEnv::port() const {
    const auto url = value("SUPABASE_URL");
    return std::stoi(url.substr(url.rfind(':') + 1));
}

} // namespace vt::bench
