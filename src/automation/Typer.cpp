#include "Typer.h"

#include <QTextBoundaryFinder>

namespace vt {

const char* Typer::Failure::what() const noexcept {
    switch (kind_) {
    case Kind::SystemEvents:
        return "systemEvents";
    case Kind::MirroringNotOpen:
        return "mirroringNotOpen";
    case Kind::FocusLost:
        return "focusLost";
    }
    return "typer failure";
}

Task<void> Typer::bringMirroringForward() const {
    return bringForward(*this);
}

Task<void> Typer::type(QString text, std::function<void()> onCharacter) const {
    return typeText(*this, std::move(text), std::move(onCharacter));
}

Task<void> Typer::pressReturn() const {
    return returnKey(*this);
}

Task<void> Typer::bringForward(Typer self) {
    const auto running = self.mac_->runningApplications(kMirroringBundleID);
    if (running.empty())
        throw Failure::mirroringNotOpen();
    self.mac_->activate(running.front());
    // Every poll runs; one that finds the window in front just does not pause.
    for (int poll = 0; poll < kFocusPolls; ++poll) {
        if (!self.isMirroringFrontmost())
            co_await self.clock_->sleep(kFocusPollPause);
    }
    if (!self.isMirroringFrontmost())
        throw Failure::focusLost();
}

Task<void> Typer::typeText(Typer self, QString text, std::function<void()> onCharacter) {
    const QStringList characters = Typer::characters(text);
    for (const QString& character : characters) {
        self.keystroke(keystrokeCommand(character));
        if (onCharacter)
            onCharacter();
        co_await self.clock_->sleep(kCharacterPause);
    }
    co_await self.clock_->sleep(kSettlePause);
}

Task<void> Typer::returnKey(Typer self) {
    self.keystroke(kReturnCommand);
    co_await self.clock_->sleep(kSettlePause);
}

QStringList Typer::characters(const QString& text) {
    QStringList characters;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end > start;
         end = boundaries.toNextBoundary()) {
        characters.append(text.mid(start, end - start));
        start = end;
    }
    return characters;
}

QString Typer::keystrokeCommand(const QString& character) {
    QString escaped = character;
    // Backslashes first, so the ones added for quotes are not doubled again.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1String("keystroke \"") + escaped + QLatin1Char('"');
}

QString Typer::failureText(const ScriptError& error) {
    return error.message.value_or(QStringLiteral("unknown error")) + QLatin1String(" (") +
           QString::number(error.number.value_or(0)) + QLatin1Char(')');
}

bool Typer::isMirroringFrontmost() const {
    const auto frontmost = mac_->frontmostBundleIdentifier();
    return frontmost && *frontmost == kMirroringBundleID;
}

void Typer::keystroke(const QString& command) const {
    if (mac_->runningApplications(kMirroringBundleID).empty())
        throw Failure::mirroringNotOpen();
    if (!isMirroringFrontmost())
        throw Failure::focusLost();
    const auto script = mac_->makeScript(kScriptPrefix + command);
    // Nothing could be sent: counting the character as typed would leave the phone
    // holding something other than what the caller believes, so it fails like an
    // error that came without details.
    if (!script)
        throw Failure::systemEvents(failureText({}));
    if (const auto error = script->execute())
        throw Failure::systemEvents(failureText(*error));
}

} // namespace vt
