#include "VaultRecords.h"

#include "InternetDateTime.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {
// Keeps a far-off end representable instead of overflowing the instant.
constexpr double kLongestOffsetMs = 1e15;

QString withoutFractionalSeconds(QString text) {
    static const QRegularExpression fraction(QStringLiteral(R"(\.\d+)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    return text.remove(fraction);
}

QDateTime plusSeconds(const QDateTime& moment, double seconds) {
    const double offsetMs = std::clamp(seconds * 1000.0, -kLongestOffsetMs, kLongestOffsetMs);
    return moment.addMSecs(qint64(std::llround(offsetMs)));
}
} // namespace

std::optional<FastFlow::RunningFast> VaultRow::runningFast() const {
    if (!lockedAt)
        return std::nullopt;
    const auto startedAt = parseInternetDateTime(withoutFractionalSeconds(*lockedAt));
    if (!startedAt || !delayDurationMs)
        return std::nullopt;

    FastFlow::RunningFast fast;
    fast.id = id;
    fast.name = name.value_or(QStringLiteral("Fast"));
    fast.device =
        device == QLatin1String("ipad") ? FastFlow::Device::Ipad : FastFlow::Device::Iphone;
    fast.note = note;
    fast.startedAt = *startedAt;
    fast.endsAt = plusSeconds(*startedAt, double(*delayDurationMs) / 1000.0);
    return fast;
}

} // namespace vt
