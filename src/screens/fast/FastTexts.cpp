/*
 * Answers the fast screens' small display questions through static functions that QML calls on the
 * singleton. Each takes plain values and returns a text or a flag, and none keeps state. Several
 * only forward to vt::startEnabled, keeper_texts or the passcode-dots helpers, so QML and the C++
 * screens share one rule.
 */
#include "screens/fast/FastTexts.h"

#include "screens/fast/FlowLayout.h"
#include "screens/fast/recovery/KeeperRows.h"
#include "screens/fast/typing/TypingLook.h"

namespace vt {

FastTexts::NoteKind FastTexts::statusNote(const QString& status, bool busy) {
    if (status.isEmpty())
        return NoteKind::Nothing;
    return busy ? NoteKind::Progress : NoteKind::Warning;
}

QString FastTexts::bold(const QString& phrase) {
    // The phrase is HTML-escaped, so characters such as < or & in it show as text instead of
    // breaking the surrounding markup.
    return QStringLiteral("<b><font color=\"#E9E7E2\">") + phrase.toHtmlEscaped() +
           QStringLiteral("</font></b>");
}

bool FastTexts::startEnabled(bool busy, bool mirroringOpen, bool onPasscodeScreen) {
    return vt::startEnabled(busy, mirroringOpen, onPasscodeScreen);
}

QString FastTexts::deviceRowName(const QString& deviceName, const QString& defaultName) {
    return deviceName.isEmpty() ? defaultName : deviceName;
}

QString FastTexts::deviceRowAction(const QString& deviceName, const QString& note) {
    // Offers "Name it" only while both the name and the note are empty; filling either one turns
    // it into "Edit".
    return deviceName.isEmpty() && note.isEmpty() ? QStringLiteral("Name it")
                                                  : QStringLiteral("Edit");
}

QString FastTexts::deviceSymbol(FastFlow::Device device) {
    return device == FastFlow::Device::Ipad ? QStringLiteral("ipad") : QStringLiteral("iphone");
}

bool FastTexts::cancelAsksFirst(bool passcodeMayBeOnPhone, bool hasCode) {
    return passcodeMayBeOnPhone && hasCode;
}

QString FastTexts::startOverMessage(FastFlow* flow) {
    // A null flow, or a flow without a code, gives an empty string here, and the message is built
    // all the same.
    const QString code = flow && flow->code() ? *flow->code() : QString();
    return QStringLiteral("Your iPhone may now have passcode ") + code +
           QStringLiteral(". Turn it off in Screen Time before you start again.");
}

QString FastTexts::keeperTitle(FastFlow::KeeperStage stage) {
    return keeper_texts::title(stage);
}

QString FastTexts::keeperEmailRowTitle(int current) {
    return keeper_texts::emailRowTitle(current);
}

QString FastTexts::keeperPasswordRowButton(int current) {
    return keeper_texts::passwordRowButton(current);
}

QString FastTexts::keeperSubtitle(FastFlow::KeeperStage stage) {
    if (stage != FastFlow::KeeperStage::Added)
        return QStringLiteral("One click. We type the email and the password into your iPhone.");
    return QStringLiteral("Your iPhone should now show <span style=\"font-weight:600; "
                          "color:#E9E7E2\">Change Screen Time Passcode</span>.");
}

bool FastTexts::keeperDoneShown(bool typing, FastFlow::KeeperStage stage) {
    return !typing && stage == FastFlow::KeeperStage::Added;
}

bool FastTexts::noteShown(const QString& note) {
    return !note.isEmpty();
}

QString FastTexts::quoted(const QString& note) {
    // Wraps the note in curly double quotes (U+201C and U+201D), with no escaping.
    return QChar(0x201C) + note + QChar(0x201D);
}

QString FastTexts::fastOverHeading(bool hasCode) {
    return hasCode ? QStringLiteral("Your passcode") : QStringLiteral("Getting your code\u2026");
}

// The spinner and Try again never show together. Both need no code, but the spinner needs an empty
// status and Try again a non-empty one while not busy. With a status while busy, neither shows.
bool FastTexts::fetchSpinnerShown(bool hasCode, const QString& status) {
    return !hasCode && status.isEmpty();
}

bool FastTexts::tryAgainShown(bool hasCode, bool busy, const QString& status) {
    return !hasCode && !busy && !status.isEmpty();
}

QString FastTexts::passcodeDotsTitle(bool reenter) {
    return vt::passcodeDotsTitle(reenter);
}

QString FastTexts::passcodeDotsName(bool reenter, int filled) {
    return passcodeDotsAccessibleName(reenter, filled);
}

} // namespace vt
