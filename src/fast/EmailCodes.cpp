/*
 * Derives a fixed list of four-digit candidates from an email address. First the address is
 * normalised. Then a polynomial hash is taken over its UTF-16 units. Each candidate mixes the hash
 * with its index.
 */
#include "EmailCodes.h"

#include "UserText.h"

namespace vt {

// These bounds keep the arithmetic inside qint64. h stays below the modulus, which is under 2^31,
// and each factor is under 2^31 or 2^16, so the products stay far below 2^63.
static_assert(EmailCodes::kHashMultiplier > 0 && EmailCodes::kHashMultiplier < (qint64(1) << 31));
static_assert(EmailCodes::kHashModulus > 0 && EmailCodes::kHashModulus < (qint64(1) << 31));
static_assert(EmailCodes::kCandidateStep > 0 && EmailCodes::kCandidateStep < (1 << 16));
static_assert(EmailCodes::kCandidateMultiplier > 0 && EmailCodes::kCandidateMultiplier < (1 << 16));
static_assert(EmailCodes::kCandidateAddend > 0 && EmailCodes::kCandidateAddend < (1 << 16));

QString EmailCodes::normalised(const QString& email) {
    return trimmedText(email).toLower();
}

qint64 EmailCodes::hash(const QString& normalisedEmail) {
    qint64 h = 0;
    const qsizetype length = normalisedEmail.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar unit = normalisedEmail.at(i);
        // One unit per scalar: a surrogate pair contributes its leading half only.
        if (unit.isHighSurrogate() && i + 1 < length && normalisedEmail.at(i + 1).isLowSurrogate())
            ++i;
        // For example, the normalised text "a" gives (0 × 131 + 97) % kHashModulus = 97.
        h = (h * kHashMultiplier + unit.unicode()) % kHashModulus;
    }
    return h;
}

QStringList EmailCodes::codes(const QString& email) {
    const qint64 h = hash(normalised(email));
    QStringList candidates;
    candidates.reserve(kCount);
    for (qint64 i = 0; i < kCount; ++i) {
        // With h = 97 and i = 0, this gives (97 × 4973 + 2851) % 10000 = 485232 % 10000 = 5232, so
        // the text is "5232". Smaller values are padded with zeros to four digits.
        const qint64 value =
            ((h + i * kCandidateStep) * kCandidateMultiplier + kCandidateAddend) % 10000;
        candidates.append(QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')));
    }
    return candidates;
}

} // namespace vt
