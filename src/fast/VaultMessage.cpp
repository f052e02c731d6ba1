/*
 * Turns a Supabase failure code into the sentence shown to the person.
 */
#include "VaultMessage.h"

namespace vt::vault {

QString message(const Supabase::Failure& failure) {
    if (failure.code == QLatin1String("fast_too_short"))
        return QStringLiteral("A fast has to be at least 5 minutes.");
    if (failure.code == QLatin1String("no_recovery_accounts"))
        return QStringLiteral("No recovery account is free right now. Try again later.");
    if (failure.code == QLatin1String("not_signed_in"))
        return QStringLiteral("Sign in again.");
    // For these two codes the failure's own message is shown as it is. Any unknown code gets a
    // generic retry sentence with the code in brackets, such as (abc).
    if (failure.code == QLatin1String("offline") || failure.code == QLatin1String("proxy_auth"))
        return failure.message;
    return QStringLiteral("Try again in a moment. (") + failure.code + QLatin1Char(')');
}

} // namespace vt::vault
