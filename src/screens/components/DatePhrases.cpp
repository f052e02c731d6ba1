/*
 * Builds the phrases for unlock moments with ICU, in the locale and zone of a DatePhrases.
 * format() turns an ICU skeleton into the locale's best pattern and renders the instant in the
 * zone. shortTime() uses ICU's short time style and falls back to the jmm skeleton when ICU gives
 * no formatter. unlockLabel picks among these by the number of calendar days between now and the
 * date. timeLeft gives a compact countdown in whole minutes.
 */
#include "screens/components/DatePhrases.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace vt {

namespace {

icu::UnicodeString toIcu(const QString& text) {
    // The UTF-16 code units are copied as they stand, with the length taken from the QString.
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()),
                              int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::TimeZone* zoneForIcu(const QTimeZone& zone) {
    // createTimeZone returns a zone that the caller owns; both callers here hand it to
    // adoptTimeZone.
    return icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(zone.id())));
}

} // namespace

DatePhrases DatePhrases::system() {
    return {QLocale(), QTimeZone::systemTimeZone()};
}

QString DatePhrases::format(const QDateTime& date, const char16_t* skeleton) const {
    UErrorCode status = U_ZERO_ERROR;
    // ICU gets the BCP 47 tag (such as en-US).
    const icu::Locale icuLocale(locale.bcp47Name().toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    // On an ICU failure this returns an empty string, unlike formatSkeleton's ISO fallback.
    if (U_FAILURE(status))
        return {};
    // A failure inside getBestPattern is left in status; the formatter's constructor then sees
    // that status, and the check below returns empty.
    const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
    icu::SimpleDateFormat formatter(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return {};
    formatter.adoptTimeZone(zoneForIcu(zone));
    icu::UnicodeString out;
    formatter.format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString DatePhrases::shortTime(const QDateTime& date) const {
    const icu::Locale icuLocale(locale.bcp47Name().toLatin1().constData());
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale));
    // A null formatter is the only failure checked here. The jmm skeleton gives the hour in the
    // locale's hour cycle with two-digit minutes.
    if (!formatter)
        return format(date, u"jmm"); // the locale's own hour cycle
    formatter->adoptTimeZone(zoneForIcu(zone));
    icu::UnicodeString out;
    formatter->format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString DatePhrases::weekday(const QDateTime& date) const {
    return format(date, u"EEEE");
}

QString DatePhrases::monthDay(const QDateTime& date) const {
    return format(date, u"MMMd");
}

qint64 DatePhrases::calendarDays(const QDateTime& from, const QDateTime& to) const {
    // Both moments are moved into the zone first. So 23:30 and 00:15 on the next local day are 1
    // day apart, although only 45 minutes separate them.
    return from.toTimeZone(zone).date().daysTo(to.toTimeZone(zone).date());
}

QString DatePhrases::unlockLabel(const QDateTime& date, const QDateTime& now) const {
    const QString time = shortTime(date);
    // Days count from now to the date. A past date gives a negative count, which ends in the
    // month-and-day branch.
    const qint64 days = calendarDays(now, date);
    if (days == 0)
        return time;
    if (days == 1)
        return QStringLiteral("tomorrow, ") + time;
    // For example, 3 days ahead gives the full weekday name, a comma and the time; 7 days or more
    // gives the month and day.
    if (days >= 2 && days <= 6)
        return weekday(date) + QStringLiteral(", ") + time;
    return monthDay(date) + QStringLiteral(", ") + time;
}

QString timeLeft(const QDateTime& until, const QDateTime& from) {
    // secsTo truncates toward zero before the division by 60, and a negative result is clamped, so
    // a past moment reads "in 0m".
    const qint64 minutes = std::max<qint64>(0, from.secsTo(until) / 60);
    // For example, 1500 minutes is 1 day and 60 minutes, giving "in 1d 1h"; exactly 1440 minutes
    // gives "in 1d". Leftover minutes are dropped once at least a day remains.
    if (minutes >= 1440) {
        const qint64 days = minutes / 1440;
        const qint64 hours = (minutes % 1440) / 60;
        if (hours == 0)
            return QStringLiteral("in %1d").arg(days);
        return QStringLiteral("in %1d %2h").arg(days).arg(hours);
    }
    if (minutes < 60)
        return QStringLiteral("in %1m").arg(minutes);
    // For example, 125 minutes gives "in 2h 5m" and exactly 60 minutes gives "in 1h 0m".
    return QStringLiteral("in %1h %2m").arg(minutes / 60).arg(minutes % 60);
}

} // namespace vt
