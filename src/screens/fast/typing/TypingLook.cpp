/*
 * Maps one typing record to the overlay's texts and flags. Stage 1 is the passcode stage, a
 * countdown of 1 or more takes over the heading, and an entry above 0 means the passcode is being
 * re-entered.
 */
#include "screens/fast/typing/TypingLook.h"

namespace vt {

TypingLook TypingLook::of(const FastFlow::Typing& typing) {
    TypingLook look;
    look.passcodeStage = typing.stage == 1;
    if (typing.countdown >= 1)
        look.heading = QStringLiteral("Typing in %1\u2026").arg(typing.countdown);
    else if (look.passcodeStage)
        look.heading = typing.entry > 0 ? QStringLiteral("Re-entering your passcode\u2026")
                                        : QStringLiteral("Setting your Screen Time passcode\u2026");
    else
        look.heading = typing.label + QChar(0x2026);

    look.dotsReenter = typing.entry > 0;
    // During a countdown the dots show their title and none are filled; afterwards they fill with
    // typedInEntry.
    look.dotsFilled = typing.countdown > 0 ? 0 : typing.typedInEntry;
    look.dotsShowTitle = typing.countdown > 0;

    if (typing.countdown <= 0)
        look.bottomLine = QStringLiteral("Pauses if another window comes to the front.");
    else if (look.passcodeStage)
        look.bottomLine = QStringLiteral("Your iPhone should show this screen.");
    else
        look.bottomLine = QStringLiteral("iPhone Mirroring comes to the front.");
    // The stop control shows only in the passcode stage while a countdown runs, which is when
    // TypingState::stop acts.
    look.stopShown = look.passcodeStage && typing.countdown > 0;
    return look;
}

QString passcodeDotsTitle(bool reenter) {
    return reenter ? QStringLiteral("Re-enter Screen Time Passcode")
                   : QStringLiteral("Set a Screen Time Passcode");
}

QString passcodeDotsAccessibleName(bool reenter, int filled) {
    return (reenter ? QStringLiteral("Re-enter") : QStringLiteral("Set")) +
           QStringLiteral(" Screen Time Passcode, %1 of 4 typed").arg(filled);
}

} // namespace vt
