#pragma once

#include <string>

namespace vt::server {

// A message written under a hidden temporary name: invisible to readers
// until delivered, removed if it never is.
class PendingMail {
public:
    PendingMail(std::string temporaryPath, std::string finalPath)
        : temporaryPath_(std::move(temporaryPath)), finalPath_(std::move(finalPath)) {}
    PendingMail(PendingMail&& other) noexcept;
    PendingMail(const PendingMail&) = delete;
    PendingMail& operator=(const PendingMail&) = delete;
    PendingMail& operator=(PendingMail&&) = delete;
    ~PendingMail();

    // Moves the message into place; throws std::runtime_error if it cannot.
    void deliver();

private:
    std::string temporaryPath_;
    std::string finalPath_;
};

// The stand-in for outgoing mail: each message becomes one RFC 5322 file in
// a folder, readable by the owner only. Files appear whole: they are
// written under a temporary name and renamed into place.
class Mailbox {
public:
    explicit Mailbox(std::string folder) : folder_(std::move(folder)) {}

    // Writes the message without delivering it. Throws std::runtime_error
    // when it cannot be stored, std::invalid_argument for a header that
    // would hold a line break.
    [[nodiscard]] PendingMail prepare(const std::string& to, const std::string& subject,
                                      const std::string& body) const;

    void deliver(const std::string& to, const std::string& subject, const std::string& body) const {
        prepare(to, subject, body).deliver();
    }

private:
    std::string folder_;
};

} // namespace vt::server
