/*
 * Formats dates for screens with ICU, in the locale and time zone carried by DateContext.
 * formatSkeleton asks ICU's pattern generator for the locale's best pattern for a skeleton and
 * formats the instant in the context's zone. If ICU cannot build the generator or the formatter,
 * it returns the moment in that zone as an ISO 8601 string instead. shortTime uses QLocale alone.
 */
#include "DateSkeleton.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace vt {

namespace {

icu::UnicodeString toIcu(const QString& text) {
    // Both sides are UTF-16, so the code units are copied as they stand, with the length taken
    // from the QString rather than from a terminator.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

DateContext DateContext::system() {
    return {QLocale(), QTimeZone::systemTimeZone()};
}

QString formatSkeleton(const QDateTime& moment, const char* skeleton, const DateContext& context) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU gets the Qt locale name in its underscore form (such as en_US), converted to Latin-1.
    const icu::Locale locale(context.locale.name().toLatin1().constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return moment.toTimeZone(context.zone).toString(Qt::ISODate);
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString(skeleton, -1, US_INV), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return moment.toTimeZone(context.zone).toString(Qt::ISODate);
    // The formatter takes ownership of the ICU zone, which is built from the Qt zone's id.
    format.adoptTimeZone(
        icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(context.zone.id()))));
    icu::UnicodeString out;
    // UDate counts milliseconds since the epoch, the same unit as Qt's, so no conversion is
    // needed.
    format.format(UDate(moment.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString shortTime(const QDateTime& moment, const DateContext& context) {
    return context.locale.toString(moment.toTimeZone(context.zone).time(), QLocale::ShortFormat);
}

} // namespace vt
