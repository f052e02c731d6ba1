#pragma once

#include <QColor>
#include <QString>

// What the sign-in screen decides and says, apart from the screen.
namespace vt::signin {

inline constexpr int kCodeLength = 8;
inline constexpr int kResendCooldownSeconds = 60;

// "@" present and not first, a "." after it, and no space, once trimmed.
[[nodiscard]] bool emailLooksValid(const QString& email);

// The numeric characters of `text` in order, of any script (full-width, Arabic-Indic…).
[[nodiscard]] QString numericCharacters(const QString& text);

// Decimal digits of any script as the ASCII digits the server compares; other numeric
// characters unchanged.
[[nodiscard]] QString asciiDigits(const QString& numeric);

// The sentence for a failed verification with the server's message, or none for a
// failure that is not the server's.
[[nodiscard]] QString verifyFailure(const QString& serverMessage);

// "Send a new code", or "Resend in 0:SS" while the cooldown runs.
[[nodiscard]] QString resendLabel(int cooldown);

// "Enter the 8-digit code we sent to <address>." as styled text: the address escaped, in
// bold and, when given, in the emphasis colour.
[[nodiscard]] QString codePrompt(const QString& email, const QColor& emphasis = {});

} // namespace vt::signin
