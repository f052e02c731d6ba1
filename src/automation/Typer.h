#pragma once

#include "MacServices.h"
#include "core/Clock.h"
#include "core/Task.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>

namespace vt {

// Types into the phone's mirroring window, one System Events script per character.
// Before every script it checks that the mirroring application runs and is in front,
// so no keystroke can land in another window. It keeps no state between calls; an
// instance only carries the Mac and the clock its pauses run on, both of which must
// outlive every operation started through it.
class Typer {
public:
    static constexpr QLatin1StringView kMirroringBundleID{"com.apple.ScreenContinuity"};
    static constexpr QLatin1StringView kScriptPrefix{"tell application \"System Events\" to "};
    static constexpr QLatin1StringView kReturnCommand{"key code 36"};
    static constexpr std::chrono::milliseconds kFocusPollPause{100};
    static constexpr std::chrono::milliseconds kCharacterPause{200};
    static constexpr std::chrono::milliseconds kSettlePause{1500};
    static constexpr int kFocusPolls = 30;

    // Why typing stopped. Carries no wording for the person: the caller words it.
    class Failure : public std::exception {
    public:
        enum class Kind { SystemEvents, MirroringNotOpen, FocusLost };

        // System Events reported an error, or no script could be made for a key;
        // `text` is the message and number.
        static Failure systemEvents(QString text) { return {Kind::SystemEvents, std::move(text)}; }
        static Failure mirroringNotOpen() { return {Kind::MirroringNotOpen, {}}; }
        static Failure focusLost() { return {Kind::FocusLost, {}}; }

        [[nodiscard]] Kind kind() const { return kind_; }
        // Only for SystemEvents; empty otherwise.
        [[nodiscard]] const QString& text() const { return text_; }
        // The case's name only, never System Events' text.
        const char* what() const noexcept override;
        bool operator==(const Failure& other) const {
            return kind_ == other.kind_ && text_ == other.text_;
        }

    private:
        Failure(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_;
        QString text_;
    };

    Typer(MacServices& mac, Clock& clock) : mac_(&mac), clock_(&clock) {}

    // Activates the mirroring application and polls 30 times for it to be in front
    // (pausing 0.1 s after each poll that does not find it there).
    [[nodiscard]] Task<void> bringMirroringForward() const;
    // Types `text` one user-perceived character at a time, calling `onCharacter` after
    // each one sent, pausing 0.2 s after each and 1.5 s after the whole text.
    [[nodiscard]] Task<void> type(QString text, std::function<void()> onCharacter = {}) const;
    // Presses Return, then pauses 1.5 s.
    [[nodiscard]] Task<void> pressReturn() const;

    // The user-perceived characters (extended grapheme clusters) of `text`, in order.
    [[nodiscard]] static QStringList characters(const QString& text);
    // The command that types one character, with backslashes and double quotes escaped.
    [[nodiscard]] static QString keystrokeCommand(const QString& character);
    // "message (number)", with "unknown error" and 0 for missing entries.
    [[nodiscard]] static QString failureText(const ScriptError& error);

private:
    static Task<void> bringForward(Typer self);
    static Task<void> typeText(Typer self, QString text, std::function<void()> onCharacter);
    static Task<void> returnKey(Typer self);

    [[nodiscard]] bool isMirroringFrontmost() const;
    // Checks, then runs one script synchronously; throws Failure.
    void keystroke(const QString& command) const;

    MacServices* mac_;
    Clock* clock_;
};

} // namespace vt
