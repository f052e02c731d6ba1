#include "FastFlow.h"

#include "EmailCodes.h"
#include "VaultProtocol.h"
#include "account/Auth.h"
#include "account/SecureStore.h"
#include "backend/JsonFields.h"

// A passcode outlives a crash: the set-up under way sits in the secure store until its
// vault is locked, and the next launch settles what a crash left behind.
namespace vt {

namespace {
const QString kDidntFinish =
    QStringLiteral("Your last set-up didn't finish, so this passcode may be on your phone.");
const QString kCouldntCheck = QStringLiteral("Your last set-up didn't finish and couldn't be "
                                             "checked; check your connection and try again.");

bool sameAccount(const QString& a, const QString& b) {
    return EmailCodes::normalised(a) == EmailCodes::normalised(b);
}
} // namespace

void FastFlow::keepSetup() {
    if (!code_ || !startEmail_)
        return;
    const SetupRecord record{*code_, *startEmail_, vaultID_};
    auth_.keychain().save(record.toStoredForm(), QString::fromLatin1(SetupRecord::kAccount));
}

void FastFlow::forgetSetup() {
    auth_.keychain().remove(QString::fromLatin1(SetupRecord::kAccount));
}

std::optional<SetupRecord> FastFlow::leftover() const {
    const auto stored = auth_.keychain().load(QString::fromLatin1(SetupRecord::kAccount));
    return stored ? SetupRecord::fromStoredForm(*stored) : std::nullopt;
}

QString FastFlow::leftoverSentence(const SetupRecord& record) const {
    if (sameAccount(auth_.email(), record.startEmail))
        return kCouldntCheck;
    return QStringLiteral("A set-up started as ") + record.startEmail +
           QStringLiteral(" didn't finish; sign in as ") + record.startEmail +
           QStringLiteral(" to see its passcode.");
}

Task<bool> FastFlow::resolveLeftover() {
    // A set-up in memory owns the stored one; only a leftover of an earlier run is settled.
    if (code_ || busy_)
        co_return false;
    std::optional<SetupRecord> record = leftover();
    if (!record)
        co_return false;
    const QString account = auth_.email();
    if (!sameAccount(account, record->startEmail)) {
        // Never shown to another account; kept until its own signs in.
        setStatus(leftoverSentence(*record));
        co_return false;
    }
    if (record->vaultID) {
        // Giving the vault up is a no-op for a locked one: the rows it returns tell which.
        const quint64 generation = generation_;
        std::optional<bool> wasOpen;
        try {
            const QString token = co_await auth_.accessToken();
            const QByteArray reply = co_await vault::send(
                supabase_, vault::giveUp(*record->vaultID, clock_.now()), token);
            wasOpen = !json::objectArrayDocument(reply, "give-up reply").isEmpty();
        } catch (...) {
        }
        if (wasOpen == std::optional<bool>(true)) {
            record->vaultID.reset();
            auth_.keychain().save(record->toStoredForm(),
                                  QString::fromLatin1(SetupRecord::kAccount));
        }
        if (generation != generation_ || auth_.email() != account || busy_ || code_)
            co_return true;
        if (!wasOpen) {
            setStatus(kCouldntCheck);
            co_return false;
        }
        if (!*wasOpen) {
            // Locked before the crash: the fast runs, and the lookup will show it.
            forgetSetup();
            co_return false;
        }
    }
    startEmail_ = record->startEmail;
    setCode(record->passcode);
    vaultID_.reset();
    setStatus(kDidntFinish);
    setStep(Canceled{record->passcode});
    co_return true;
}

} // namespace vt
