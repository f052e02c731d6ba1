/*
 * Builds the unlock picker's day grid, hour menu and minute menu from an UnlockCalendar made
 * afresh from now and the date phrases on each use. Every setter rebuilds the lists through
 * redraw, which waits until both now and unlockAt are valid. Picks are checked against the same
 * calendar rules that drew them. They are then emitted through picked() without touching unlockAt,
 * which the owner sets back.
 */
#include "screens/fast/sheets/UnlockPickerState.h"

namespace vt {

UnlockPickerState::UnlockPickerState(QObject* parent) : QObject(parent) {}

void UnlockPickerState::setUnlockAt(const QDateTime& unlockAt) {
    if (unlockAt_ == unlockAt)
        return;
    unlockAt_ = unlockAt;
    emit unlockAtChanged();
    redraw();
}

void UnlockPickerState::setNow(const QDateTime& now) {
    if (now_ == now)
        return;
    now_ = now;
    emit nowChanged();
    redraw();
}

// There is no equality check, so each call redraws even when the phrases are the same.
void UnlockPickerState::setDatePhrases(DatePhrases context) {
    context_ = std::move(context);
    redraw();
}

void UnlockPickerState::selectDay(int index) {
    // gridDays_ is filled only by redraw, so before the first full redraw it is empty and every
    // index is refused.
    if (index < 0 || index >= gridDays_.size() || !calendar().selectable(gridDays_[index]))
        return;
    emit picked(calendar().selectDay(gridDays_[index], unlockAt_));
}

void UnlockPickerState::chooseHour(int hour) {
    if (hour < 0 || hour > 23 || calendar().hourDisabled(hour, unlockAt_))
        return;
    emit picked(calendar().chooseHour(hour, unlockAt_));
}

void UnlockPickerState::chooseMinute(int minute) {
    if (minute < 0 || minute > 59 || calendar().minuteDisabled(minute, unlockAt_))
        return;
    emit picked(calendar().chooseMinute(minute, unlockAt_));
}

void UnlockPickerState::redraw() {
    if (!now_.isValid() || !unlockAt_.isValid())
        return;
    const UnlockCalendar calendar = this->calendar();
    // The selected day and the marked hour and minute are read in the phrases' zone, so the marks
    // agree with the labels.
    const QDate selected = context_.dayOf(unlockAt_);
    const QTime at = unlockAt_.toTimeZone(context_.zone).time();

    gridDays_ = calendar.gridDays();
    QList<PickerItems::Item> days;
    for (int i = 0; i < gridDays_.size(); ++i) {
        const QDate day = gridDays_[i];
        days.append({calendar.dayLabel(day), i, calendar.selectable(day), day == selected,
                     day == calendar.today(), UnlockCalendar::isFirstOfMonth(day)});
    }
    QList<PickerItems::Item> hours;
    for (int h = 0; h < 24; ++h)
        hours.append({calendar.hourLabel(h), h, !calendar.hourDisabled(h, unlockAt_),
                      h == at.hour(), false, false});
    QList<PickerItems::Item> minutes;
    // Only the four quarter hours are listed, so an off-quarter minute marks no row as current,
    // though minuteTitle still shows it.
    for (const int m : UnlockCalendar::kMinutes)
        minutes.append({UnlockCalendar::minuteLabel(m), m, !calendar.minuteDisabled(m, unlockAt_),
                        m == at.minute(), false, false});

    weekdaySymbols_ = calendar.weekdaySymbols();
    hourTitle_ = calendar.hourLabel(at.hour());
    minuteTitle_ = UnlockCalendar::minuteLabel(at.minute());
    days_.setItems(std::move(days));
    hours_.setItems(std::move(hours));
    minutes_.setItems(std::move(minutes));
    emit redrawn();
}

} // namespace vt
