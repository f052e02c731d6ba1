#pragma once

#include "fast/FastFlow.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The small decisions of the fast screens that QML asks about: which text a row shows,
// whether a note, spinner or button appears.
class FastTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class NoteKind { Nothing, Progress, Warning };
    Q_ENUM(NoteKind)

    using QObject::QObject;

    // The status note: nothing without a status, a spinner line while busy, else a warning.
    Q_INVOKABLE static vt::FastTexts::NoteKind statusNote(const QString& status, bool busy);

    // A phrase of a step text in bold main text, as styled text.
    Q_INVOKABLE static QString bold(const QString& phrase);

    // Get-ready screen. Start needs an idle flow, iPhone Mirroring running and the tick.
    Q_INVOKABLE static bool startEnabled(bool busy, bool mirroringOpen, bool onPasscodeScreen);
    Q_INVOKABLE static QString deviceRowName(const QString& deviceName, const QString& defaultName);
    Q_INVOKABLE static QString deviceRowAction(const QString& deviceName, const QString& note);
    Q_INVOKABLE static QString deviceSymbol(vt::FastFlow::Device device);

    // Recovery check: cancelling asks first only when the phone may carry a known passcode.
    Q_INVOKABLE static bool cancelAsksFirst(bool passcodeMayBeOnPhone, bool hasCode);
    // Shows the passcode the phone may now carry, so the person can remove it.
    Q_INVOKABLE static QString startOverMessage(vt::FastFlow* flow);

    // Keeper setup.
    Q_INVOKABLE static QString keeperTitle(vt::FastFlow::KeeperStage stage);
    Q_INVOKABLE static QString keeperEmailRowTitle(int current);
    Q_INVOKABLE static QString keeperPasswordRowButton(int current);
    // Rich text: the bold phrase in semibold main text.
    Q_INVOKABLE static QString keeperSubtitle(vt::FastFlow::KeeperStage stage);
    // "Done, start the fast" once both entries are typed and no run is under way.
    Q_INVOKABLE static bool keeperDoneShown(bool typing, vt::FastFlow::KeeperStage stage);

    // Running fast and fast over.
    Q_INVOKABLE static bool noteShown(const QString& note);
    Q_INVOKABLE static QString quoted(const QString& note);
    Q_INVOKABLE static QString fastOverHeading(bool hasCode);
    Q_INVOKABLE static bool fetchSpinnerShown(bool hasCode, const QString& status);
    Q_INVOKABLE static bool tryAgainShown(bool hasCode, bool busy, const QString& status);

    // Passcode dots.
    Q_INVOKABLE static QString passcodeDotsTitle(bool reenter);
    Q_INVOKABLE static QString passcodeDotsName(bool reenter, int filled);
};

} // namespace vt
