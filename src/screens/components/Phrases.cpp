/*
 * Exposes the date phrases and the version text to QML as one singleton. Every call builds a fresh
 * DatePhrases from the system locale and zone, so a change of either shows on the next call.
 */
#include "screens/components/Phrases.h"

#include "backend/Config.h"
#include "screens/components/DatePhrases.h"
#include "screens/window/WindowChrome.h"

namespace vt {

QString Phrases::unlockLabel(const QDateTime& date, const QDateTime& now) const {
    return DatePhrases::system().unlockLabel(date, now);
}

QString Phrases::timeLeft(const QDateTime& until, const QDateTime& from) const {
    return vt::timeLeft(until, from);
}

QString Phrases::versionText() const {
    return WindowChrome::versionText(Config::current().version);
}

QString Phrases::capitalized(const QString& text) const {
    // Empty text comes back unchanged. Otherwise only the first UTF-16 unit is upper-cased:
    // "tomorrow, 9:30 PM" becomes "Tomorrow, 9:30 PM".
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace vt
