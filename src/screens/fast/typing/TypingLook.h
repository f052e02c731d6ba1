#pragma once

#include "fast/FastFlow.h"

#include <QString>

namespace vt {

// What the typing overlay shows for one typing record.
struct TypingLook {
    bool passcodeStage = false;
    QString heading;
    // The dots of a passcode run.
    bool dotsReenter = false;
    int dotsFilled = 0;
    bool dotsShowTitle = false;
    QString bottomLine;
    bool stopShown = false;
    bool operator==(const TypingLook&) const = default;

    [[nodiscard]] static TypingLook of(const FastFlow::Typing& typing);
};

// The passcode dots: their title and what a screen reader hears.
[[nodiscard]] QString passcodeDotsTitle(bool reenter);
[[nodiscard]] QString passcodeDotsAccessibleName(bool reenter, int filled);

} // namespace vt
