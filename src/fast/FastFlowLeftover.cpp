#include "FastFlow.h"

#include "EmailCodes.h"
#include "VaultProtocol.h"
#include "account/Auth.h"
#include "account/SecureStore.h"
#include "backend/JsonFields.h"

#include <QLoggingCategory>

// A passcode outlives a crash: the set-up under way sits in the secure store until its
// vault is locked, and the next launch settles what a crash left behind.
namespace vt {

namespace {
Q_LOGGING_CATEGORY(lcSetup, "vantoria.setup")

const QString kDidntFinish =
    QStringLiteral("Your last set-up didn't finish, so this passcode may be on your phone.");
const QString kCouldntCheck = QStringLiteral("Your last set-up didn't finish and couldn't be "
                                             "checked; check your connection and try again.");
const QString kCannotBeChecked = QStringLiteral("Your last set-up didn't finish and couldn't be "
                                                "checked, so this passcode may be on your phone.");

bool sameAccount(const QString& a, const QString& b) {
    return EmailCodes::normalised(a) == EmailCodes::normalised(b);
}

enum class VaultCheck { Open, Locked, Unreachable, Refused };

// The server will never take this request: asking again cannot help.
bool refusedForGood(const Supabase::Failure& failure) {
    return failure.status >= 400 && failure.status < 500 && failure.status != 401 &&
           failure.status != 408 && failure.status != 429;
}

// Gives the vault up, a no-op for a locked one: the rows it returns tell which. Only a
// whole reply tells; anything else leaves it unknown.
Task<VaultCheck> checkByGivingUp(Auth& auth, const Supabase& supabase, QDateTime now,
                                 QString vaultID) {
    try {
        const QString token = co_await auth.accessToken();
        const QByteArray reply =
            co_await vault::send(supabase, vault::giveUp(vaultID, now), std::move(token));
        co_return json::objectArrayDocument(reply, "give-up reply").isEmpty() ? VaultCheck::Locked
                                                                              : VaultCheck::Open;
    } catch (const Supabase::Failure& failure) {
        co_return refusedForGood(failure) ? VaultCheck::Refused : VaultCheck::Unreachable;
    } catch (...) {
        co_return VaultCheck::Unreachable;
    }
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

std::optional<SetupRecord> FastFlow::leftover() {
    const QString account = QString::fromLatin1(SetupRecord::kAccount);
    const auto stored = auth_.keychain().load(account);
    if (!stored)
        return std::nullopt;
    std::optional<SetupRecord> record = SetupRecord::fromStoredForm(*stored);
    if (!record) {
        // Nothing in it could be shown or typed; its contents stay out of the log.
        qCWarning(lcSetup, "removed a stored set-up that holds no usable passcode");
        auth_.keychain().remove(account);
    }
    return record;
}

QString FastFlow::leftoverSentence(const SetupRecord& record) const {
    if (record.startEmail.isEmpty() || sameAccount(auth_.email(), record.startEmail))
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
    if (!record->startEmail.isEmpty() && !sameAccount(account, record->startEmail)) {
        // Never shown to another account; kept until its own signs in.
        setStatus(leftoverSentence(*record));
        co_return false;
    }
    QString sentence = record->damaged ? kCannotBeChecked : kDidntFinish;
    if (record->vaultID) {
        const quint64 generation = generation_;
        const VaultCheck check =
            co_await checkByGivingUp(auth_, supabase_, clock_.now(), *record->vaultID);
        if (check == VaultCheck::Open || check == VaultCheck::Refused) {
            // Shown from now on: a crash shows it again, without a second check.
            record->vaultID.reset();
            auth_.keychain().save(record->toStoredForm(),
                                  QString::fromLatin1(SetupRecord::kAccount));
        }
        if (generation != generation_ || auth_.email() != account || busy_ || code_)
            co_return true;
        switch (check) {
        case VaultCheck::Unreachable:
            setStatus(kCouldntCheck);
            co_return false;
        case VaultCheck::Locked:
            // Locked before the crash, as a whole reply says: the fast runs, and the
            // lookup will show it.
            forgetSetup();
            co_return false;
        case VaultCheck::Refused:
            sentence = kCannotBeChecked;
            break;
        case VaultCheck::Open:
            break;
        }
    }
    startEmail_ =
        record->startEmail.isEmpty() ? std::nullopt : std::optional<QString>(record->startEmail);
    setCode(record->passcode);
    vaultID_.reset();
    setStatus(sentence);
    setStep(Canceled{record->passcode});
    co_return true;
}

} // namespace vt
