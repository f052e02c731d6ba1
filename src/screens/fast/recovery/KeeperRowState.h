/*
 * Exposes one keeper row to QML. The six inputs are plain members that QML writes directly, and
 * all of them share inputChanged, which Qt emits when a write brings a new value. Every derived
 * property is recomputed through KeeperRowLook::of on each read rather than cached, and because
 * they share the same signal, any input change refreshes them all.
 */
#pragma once

#include "screens/fast/recovery/KeeperRows.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vt {

// One keeper row's look for QML: done, active or pending, and what its bottom line holds.
class KeeperRowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int index MEMBER index_ NOTIFY inputChanged)
    Q_PROPERTY(int current MEMBER current_ NOTIFY inputChanged)
    Q_PROPERTY(bool typing MEMBER typing_ NOTIFY inputChanged)
    Q_PROPERTY(int countdown MEMBER countdown_ NOTIFY inputChanged)
    Q_PROPERTY(bool hasButton MEMBER hasButton_ NOTIFY inputChanged)
    Q_PROPERTY(bool busy MEMBER busy_ NOTIFY inputChanged)

    Q_PROPERTY(bool done READ done NOTIFY inputChanged)
    Q_PROPERTY(bool active READ active NOTIFY inputChanged)
    Q_PROPERTY(vt::RowLook::Tone titleTone READ titleTone NOTIFY inputChanged)
    Q_PROPERTY(vt::RowLook::Bottom bottom READ bottom NOTIFY inputChanged)
    Q_PROPERTY(bool buttonPrimary READ buttonPrimary NOTIFY inputChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY inputChanged)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY inputChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool done() const { return look().done; }
    [[nodiscard]] bool active() const { return look().active; }
    [[nodiscard]] RowLook::Tone titleTone() const { return look().titleTone; }
    [[nodiscard]] RowLook::Bottom bottom() const { return look().bottom; }
    [[nodiscard]] bool buttonPrimary() const { return look().buttonPrimary; }
    [[nodiscard]] bool buttonEnabled() const { return look().buttonEnabled; }
    // Formats countdown_ even when typing_ is false, so a row with no run reads "Typing in 0…".
    [[nodiscard]] QString countdownText() const { return keeper_texts::typingIn(countdown_); }

signals:
    void inputChanged();

private:
    // The countdown counts only while typing_ is set. Otherwise of() receives none, so a stale
    // countdown_ cannot put a countdown or progress bar under the row.
    [[nodiscard]] KeeperRowLook look() const {
        return KeeperRowLook::of(index_, current_,
                                 typing_ ? std::optional(countdown_) : std::nullopt, hasButton_,
                                 busy_);
    }

    int index_ = 0;
    int current_ = 0;
    bool typing_ = false;
    int countdown_ = 0;
    bool hasButton_ = false;
    bool busy_ = false;
};

} // namespace vt
