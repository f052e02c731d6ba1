#include "UnixSignals.h"

#include "model/AppModel.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vt {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a descriptor; the event loop reads the other end.
volatile std::sig_atomic_t writeEnd = -1;

void onSignal(int number) {
    const int fd = writeEnd;
    if (fd < 0)
        return;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

// Close-on-exec and non-blocking, set one by one: macOS has no socket type flags for them.
bool prepare(int fd) {
    const int descriptorFlags = ::fcntl(fd, F_GETFD);
    const int statusFlags = ::fcntl(fd, F_GETFL);
    return descriptorFlags >= 0 && statusFlags >= 0 &&
           ::fcntl(fd, F_SETFD, descriptorFlags | FD_CLOEXEC) == 0 &&
           ::fcntl(fd, F_SETFL, statusFlags | O_NONBLOCK) == 0;
}

void install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace

UnixSignals::UnixSignals(AppModel& model, std::function<void()> quit, QObject* parent)
    : QObject(parent), model_(model), quit_(std::move(quit)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0)
        return;
    if (!prepare(fds_[0]) || !prepare(fds_[1])) {
        ::close(fds_[0]);
        ::close(fds_[1]);
        fds_[0] = fds_[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UnixSignals::readSignal);
    writeEnd = fds_[0];
    install(onSignal);
}

UnixSignals::~UnixSignals() {
    if (fds_[0] < 0)
        return;
    install(SIG_DFL);
    writeEnd = -1;
    delete notifier_;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void UnixSignals::readSignal() {
    unsigned char bytes[16];
    bool any = false;
    while (::read(fds_[1], bytes, sizeof bytes) > 0)
        any = true;
    // Several signals at once ask once.
    if (any && model_.shouldTerminate())
        quit_();
}

} // namespace vt
