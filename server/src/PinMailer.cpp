#include "PinMailer.h"

namespace vt::server {

namespace {
constexpr int batchSize = 50;

std::string pinMail(const std::string& vaultName, const std::string& pin) {
    const auto device = vaultName.empty() ? std::string("your device") : vaultName;
    return "Your fast on " + device +
           " has ended.\n\n"
           "Your Screen Time passcode is " +
           pin +
           ".\n\n"
           "Open Vantoria to see it with the steps to turn the passcode off.\n";
}
} // namespace

void PinMailer::start() {
    thread_ = std::thread([this] { run(); });
}

void PinMailer::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PinMailer::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        try {
            // A full batch means more may be waiting: go again at once.
            while (sendDue() == batchSize) {
            }
        } catch (const std::exception& error) {
            log_.write("pin mail round failed",
                       "pin mail round failed: " + Log::escaped(error.what()));
        }
        lock.lock();
        wake_.wait_for(lock, interval_, [this] { return stopping_; });
    }
}

int PinMailer::sendDue() {
    auto db = pool_.acquire();
    pg::Transaction transaction(*db);
    db->exec("select set_config('role', 'service_role', true)");
    const auto due = db->exec(
        "select email, coalesce(vault_name, ''), pin from private.claim_due_pin_mails($1::int)",
        {std::to_string(batchSize)});
    for (int row = 0; row < due.rows(); ++row) {
        mailbox_.deliver(due.text(row, 0), "Your fast has ended",
                         pinMail(due.text(row, 1), due.text(row, 2)));
    }
    transaction.commit();
    return due.rows();
}

} // namespace vt::server
