#pragma once

#include <QString>
#include <QStringList>

namespace vt {

// The ten four-digit passcodes among which a fast's passcode is picked, derived from
// the signed-in address alone: the same address gives the same list everywhere.
class EmailCodes {
public:
    EmailCodes() = delete;

    static constexpr int kCount = 10;

    // Changing any of these gives every address a different set of candidates.
    static constexpr qint64 kHashMultiplier = 131;       // below 2^31
    static constexpr qint64 kHashModulus = 2147483647;   // below 2^31
    static constexpr qint64 kCandidateStep = 7919;       // below 2^16
    static constexpr qint64 kCandidateMultiplier = 4973; // below 2^16
    static constexpr qint64 kCandidateAddend = 2851;     // below 2^16

    // Exactly kCount texts of four decimal digits, in candidate order.
    [[nodiscard]] static QStringList codes(const QString& email);

    // Trimmed of white space and line breaks, then lower-cased.
    [[nodiscard]] static QString normalised(const QString& email);

private:
    [[nodiscard]] static qint64 hash(const QString& normalisedEmail);
};

} // namespace vt
