#pragma once

#include <QString>

#include <variant>

namespace vt::sim {

// The two script shapes the simulated System Events carries out, and what anything
// else amounts to.
struct TypeText {
    QString text; // unescaped
};
struct PressKey {
    int keyCode = 0;
};
struct NotUnderstood {};
struct SyntaxError {};
using SystemEventsScript = std::variant<TypeText, PressKey, NotUnderstood, SyntaxError>;

// Reads `tell application "System Events" to keystroke "<escaped>"` (where only \\ and \"
// are escapes) and `tell application "System Events" to key code 36`; an unterminated or
// badly escaped string is a syntax error, any other script is not understood.
[[nodiscard]] SystemEventsScript parseSystemEventsScript(const QString& source);

} // namespace vt::sim
