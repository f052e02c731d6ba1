#pragma once

#include <map>
#include <string>

namespace vt::bench {

// backend.env as scripts/local-backend writes it.
class BenchEnv {
public:
    // Throws std::runtime_error when the file cannot be read.
    static BenchEnv load(const std::string& path);

    [[nodiscard]] std::string value(const std::string& key) const;
    [[nodiscard]] std::string host() const; // from SUPABASE_URL
    [[nodiscard]] int port() const;

private:
    std::map<std::string, std::string> values_;
};

} // namespace vt::bench
