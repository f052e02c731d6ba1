#pragma once

#include "screens/components/DatePhrases.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace vt {

// The date arithmetic of the unlock picker: which days it shows and allows, which hours
// and quarter hours are still open, and where a pick lands. Every pick lies at least five
// minutes ahead, on a quarter hour counted from 2001-01-01 when it has to be moved.
class UnlockCalendar {
public:
    static constexpr int kSelectableDays = 30;
    static constexpr qint64 kEarliestLeadSecs = 300;
    static constexpr qint64 kStepSecs = 900;
    static constexpr int kMinutes[] = {0, 15, 30, 45};

    UnlockCalendar(QDateTime now, DatePhrases context);

    [[nodiscard]] const QDateTime& now() const { return now_; }
    [[nodiscard]] const DatePhrases& context() const { return context_; }
    [[nodiscard]] QDate today() const { return today_; }
    [[nodiscard]] QDate lastDay() const { return today_.addDays(kSelectableDays - 1); }

    // `candidate`, or the first quarter hour at or after now + 5 minutes when earlier.
    [[nodiscard]] QDateTime clamp(const QDateTime& candidate) const;
    [[nodiscard]] QDateTime time(int hour, int minute, QDate day) const;

    // Whole weeks from the week holding today to the week holding the last day.
    [[nodiscard]] QList<QDate> gridDays() const;
    // One letter a weekday, the locale's first weekday first.
    [[nodiscard]] QStringList weekdaySymbols() const;
    [[nodiscard]] bool selectable(QDate day) const;
    // The day number, or the month and day on the first of a month.
    [[nodiscard]] QString dayLabel(QDate day) const;
    [[nodiscard]] static bool isFirstOfMonth(QDate day) { return day.day() == 1; }

    // Each pick keeps the rest of `unlockAt` and is clamped.
    [[nodiscard]] QDateTime selectDay(QDate day, const QDateTime& unlockAt) const;
    [[nodiscard]] QDateTime chooseHour(int hour, const QDateTime& unlockAt) const;
    [[nodiscard]] QDateTime chooseMinute(int minute, const QDateTime& unlockAt) const;
    // Closed when not even its last quarter on that day is still allowed.
    [[nodiscard]] bool hourDisabled(int hour, const QDateTime& unlockAt) const;
    [[nodiscard]] bool minuteDisabled(int minute, const QDateTime& unlockAt) const;

    [[nodiscard]] QString hourLabel(int hour) const;
    [[nodiscard]] static QString minuteLabel(int minute);

private:
    [[nodiscard]] QTime localTime(const QDateTime& moment) const;

    QDateTime now_;
    DatePhrases context_;
    QDate today_;
};

} // namespace vt
