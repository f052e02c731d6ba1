/*
 * Stores outgoing mail as .eml files in a folder, so that a file appears under its final name only
 * once it is complete. prepare checks the headers, builds the whole message, and writes it to a
 * dot-prefixed temporary file in the same folder. It returns a PendingMail that owns that
 * temporary file. deliver renames the file to its final name; a PendingMail that is destroyed
 * without delivering removes its temporary file instead.
 */
#include "Mailbox.h"

#include "Crypto.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace vt::server {

namespace {
// Times are formatted in UTC. strftime returns 0 when the text would not fit in 64 bytes, which
// gives an empty string.
std::string formatTime(const char* format, std::time_t moment) {
    std::tm parts{};
    ::gmtime_r(&moment, &parts);
    char text[64];
    const auto length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

// Each byte becomes two lower-case digits, so the 8 random bytes below become 16 characters.
std::string hex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes) {
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

// Body text with every line ending as CRLF.
std::string withCrlf(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Every CR is dropped and every LF gets a CR before it: "a\r\nb\rc" becomes "a\r\nbc".
        if (text[i] == '\r') {
            continue;
        }
        if (text[i] == '\n') {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

void writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    // Loops over partial writes and retries on EINTR. A zero-byte write or any other error throws.
    while (written < data.size()) {
        const auto n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error(std::string("cannot write a mail: ") + std::strerror(errno));
        }
        written += static_cast<std::size_t>(n);
    }
}
} // namespace

// The source's temporary path is cleared so that only the new owner unlinks the file.
PendingMail::PendingMail(PendingMail&& other) noexcept
    : temporaryPath_(std::move(other.temporaryPath_)), finalPath_(std::move(other.finalPath_)) {
    other.temporaryPath_.clear();
}

PendingMail::~PendingMail() {
    if (!temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
    }
}

// Both paths lie in the same folder, so rename replaces the name in one step and readers never see
// a partial .eml file.
void PendingMail::deliver() {
    if (std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        throw std::runtime_error("cannot store a mail: " + std::string(std::strerror(errno)));
    }
    // Clearing the path keeps the destructor from unlinking anything once the mail is delivered.
    temporaryPath_.clear();
}

PendingMail Mailbox::prepare(const std::string& to, const std::string& subject,
                             const std::string& body) const {
    // A CR or LF in these fields would start a header line of its own, so such input is refused.
    if (to.find_first_of("\r\n") != std::string::npos ||
        subject.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("a mail header cannot hold a line break");
    }
    const auto now = std::time(nullptr);
    const auto id = hex(crypto::randomBytes(8));
    // The name is a UTC timestamp, a dash, 16 hex digits and ".eml". The random part keeps mails
    // from the same second apart.
    const auto name = formatTime("%Y%m%dT%H%M%SZ-", now) + id + ".eml";
    const auto message = "From: Vantoria <no-reply@vantoria.invalid>\r\n"
                         "To: " +
                         to +
                         "\r\n"
                         "Subject: " +
                         subject +
                         "\r\n"
                         "Date: " +
                         formatTime("%a, %d %b %Y %H:%M:%S +0000", now) +
                         "\r\n"
                         "Message-ID: <" +
                         id +
                         "@vantoria.invalid>\r\n"
                         "MIME-Version: 1.0\r\n"
                         "Content-Type: text/plain; charset=utf-8\r\n"
                         "\r\n" +
                         withCrlf(body);

    const auto temporary = folder_ + "/." + name + ".tmp";
    // O_EXCL makes open fail rather than reuse an existing file, and mode 0600 keeps the mail
    // private to its owner.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create a mail in " + folder_ + ": " +
                                 std::strerror(errno));
    }
    // pending is built before writing, so a throw from here on lets its destructor unlink the
    // temporary file.
    PendingMail pending(temporary, folder_ + "/" + name);
    try {
        writeAll(fd, message);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // A failed close is treated as a failed store, since written data may not have reached the
    // file.
    if (::close(fd) != 0) {
        throw std::runtime_error("cannot store a mail in " + folder_);
    }
    return pending;
}

} // namespace vt::server
