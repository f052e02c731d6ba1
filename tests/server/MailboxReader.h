#pragma once

#include <QString>

#include <chrono>

namespace vt::test {

// Reads the mail files the server writes: one RFC 5322 message per file.
class MailboxReader {
public:
    explicit MailboxReader(QString folder) : folder_(std::move(folder)) {}

    // The first message to `to` whose Subject contains `subject`, waiting up
    // to `timeout` for it; its file is removed. Empty when none came.
    QString take(const QString& to, const QString& subject,
                 std::chrono::milliseconds timeout = std::chrono::seconds(2)) const;

    // How many such messages are waiting, without taking them.
    [[nodiscard]] int count(const QString& to, const QString& subject) const;

    // The header's value (first occurrence) and the text after the blank line,
    // decoded when it is quoted-printable.
    [[nodiscard]] static QString header(const QString& message, const QString& name);
    [[nodiscard]] static QString body(const QString& message);
    // The 8-digit sign-in code in a message body.
    [[nodiscard]] static QString signInCode(const QString& message);

private:
    [[nodiscard]] QString findFile(const QString& to, const QString& subject) const;

    QString folder_;
};

} // namespace vt::test
