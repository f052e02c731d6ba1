#pragma once

#include "FastFlow.h"

#include <QJsonObject>
#include <QString>

namespace vt {

inline constexpr int kNameLimit = 60;  // user-perceived characters
inline constexpr int kNoteLimit = 200; // user-perceived characters

// The device name as stored: trimmed and cut, or the device's default name when blank.
[[nodiscard]] QString vaultName(const QString& deviceName, FastFlow::Device device);

// The arguments of the create_vault procedure.
[[nodiscard]] QJsonObject createVaultBody(const QString& deviceName, FastFlow::Device device,
                                          qint64 durationMs, const QString& pin);

// The columns a lock sets. A blank note is left out, so the stored note stays.
[[nodiscard]] QJsonObject lockBody(FastFlow::Device device, const QString& note);

} // namespace vt
