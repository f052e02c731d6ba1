#pragma once

#include "Log.h"
#include "Mailbox.h"
#include "PgPool.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vt::server {

// Mails each fast's pin to its owner once the fast has ended. Checks every
// interval; a pin whose mail could not be stored is tried again next time.
class PinMailer {
public:
    PinMailer(pg::Pool& pool, const Mailbox& mailbox, std::chrono::seconds interval, Log& log)
        : pool_(pool), mailbox_(mailbox), interval_(interval), log_(log) {}
    PinMailer(const PinMailer&) = delete;
    PinMailer& operator=(const PinMailer&) = delete;
    ~PinMailer() { stop(); }

    void start();
    void stop();

private:
    void run();
    // Sends what is due now; returns how many mails went out.
    int sendDue();

    pg::Pool& pool_;
    const Mailbox& mailbox_;
    const std::chrono::seconds interval_;
    Log& log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace vt::server
