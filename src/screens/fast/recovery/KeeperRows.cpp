/*
 * Derives a keeper row's look from where it stands against the current entry, and holds the keeper
 * screen's fixed texts.
 */
#include "screens/fast/recovery/KeeperRows.h"

namespace vt {

KeeperRowLook KeeperRowLook::of(int index, int current, std::optional<int> countdown,
                                bool hasButton, bool busy) {
    KeeperRowLook look;
    look.done = index < current;
    look.active = index == current;
    look.titleTone = look.done ? Tone::Dim : look.active ? Tone::Brass : Tone::Text;
    // With index 1, current 1 and a countdown of 3, the active row shows "Typing in 3…", and at 0
    // it switches to the progress bar. A done row never shows its button, and a row with neither
    // case keeps Bottom::Nothing.
    if (look.active && countdown)
        look.bottom = *countdown >= 1 ? Bottom::CountdownText : Bottom::ProgressBar;
    else if (hasButton && !look.done)
        look.bottom = Bottom::Button;
    look.buttonPrimary = look.active;
    look.buttonEnabled = look.active && !busy;
    return look;
}

namespace keeper_texts {

QString title(FastFlow::KeeperStage stage) {
    return stage == FastFlow::KeeperStage::Added ? QStringLiteral("Recovery account added")
                                                 : QStringLiteral("Add your recovery account");
}

QString emailRowTitle(int current) {
    return current == 0 ? QStringLiteral("Recovery email") : QStringLiteral("Email typed");
}

QString passwordRowButton(int current) {
    return current == 1 ? QStringLiteral("Type the password") : QString();
}

QString typingIn(int countdown) {
    return QStringLiteral("Typing in %1\u2026").arg(countdown);
}

} // namespace keeper_texts

} // namespace vt
