/*
 * Recognises the two exact System Events script shapes by prefix matching. It then unescapes a
 * keystroke string or matches the key-code command.
 */
#include "SystemEventsScript.h"

#include <QLatin1StringView>

namespace vt::sim {

namespace {

constexpr QLatin1StringView kPrefix{"tell application \"System Events\" to "};
constexpr QLatin1StringView kKeystroke{"keystroke \""};
constexpr QLatin1StringView kReturnKey{"key code 36"};

// Reads from just after the opening quote. For example, a\"b" gives TypeText a"b.
SystemEventsScript parseString(QStringView literal) {
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal[i];
        // The closing quote must be the last character: "ab" x is not understood.
        if (c == QLatin1Char('"'))
            return i + 1 == literal.size() ? SystemEventsScript(TypeText{text})
                                           : SystemEventsScript(NotUnderstood{});
        if (c == QLatin1Char('\\')) {
            if (i + 1 == literal.size())
                return SyntaxError{};
            const QChar escaped = literal[++i];
            if (escaped != QLatin1Char('\\') && escaped != QLatin1Char('"'))
                return SyntaxError{};
            text.append(escaped);
            continue;
        }
        text.append(c);
    }
    // For example, "ab with no closing quote ends up here.
    return SyntaxError{}; // no closing quote
}

} // namespace

SystemEventsScript parseSystemEventsScript(const QString& source) {
    // The match is exact and case-sensitive, including single spaces.
    if (!source.startsWith(kPrefix))
        return NotUnderstood{};
    const QStringView command = QStringView(source).mid(kPrefix.size());
    // Only the exact text matches; a trailing space makes the script not understood.
    if (command == kReturnKey)
        return PressKey{36};
    if (command.startsWith(kKeystroke))
        return parseString(command.mid(kKeystroke.size()));
    return NotUnderstood{};
}

} // namespace vt::sim
