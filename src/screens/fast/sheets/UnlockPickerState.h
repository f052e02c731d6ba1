#pragma once

#include "screens/fast/sheets/PickerItems.h"
#include "screens/fast/sheets/UnlockCalendar.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The unlock picker's content for a moment being edited and the owner's notion of now:
// the weekday row, the day grid and the two menus. A pick is reported through picked()
// already clamped; the owner writes it back into `unlockAt`.
class UnlockPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime unlockAt READ unlockAt WRITE setUnlockAt NOTIFY unlockAtChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY redrawn)
    Q_PROPERTY(vt::PickerItems* days READ days CONSTANT)
    Q_PROPERTY(vt::PickerItems* hours READ hours CONSTANT)
    Q_PROPERTY(vt::PickerItems* minutes READ minutes CONSTANT)
    Q_PROPERTY(QString hourTitle READ hourTitle NOTIFY redrawn)
    Q_PROPERTY(QString minuteTitle READ minuteTitle NOTIFY redrawn)

public:
    explicit UnlockPickerState(QObject* parent = nullptr);

    [[nodiscard]] QDateTime unlockAt() const { return unlockAt_; }
    void setUnlockAt(const QDateTime& unlockAt);
    [[nodiscard]] QDateTime now() const { return now_; }
    void setNow(const QDateTime& now);
    void setDatePhrases(DatePhrases context);

    [[nodiscard]] QStringList weekdaySymbols() const { return weekdaySymbols_; }
    [[nodiscard]] PickerItems* days() { return &days_; }
    [[nodiscard]] PickerItems* hours() { return &hours_; }
    [[nodiscard]] PickerItems* minutes() { return &minutes_; }
    [[nodiscard]] QString hourTitle() const { return hourTitle_; }
    [[nodiscard]] QString minuteTitle() const { return minuteTitle_; }

    // `index` counts the grid's cells; disabled choices pick nothing.
    Q_INVOKABLE void selectDay(int index);
    Q_INVOKABLE void chooseHour(int hour);
    Q_INVOKABLE void chooseMinute(int minute);

signals:
    void unlockAtChanged();
    void nowChanged();
    void redrawn();
    void picked(const QDateTime& unlockAt);

private:
    void redraw();
    [[nodiscard]] UnlockCalendar calendar() const { return {now_, context_}; }

    QDateTime unlockAt_;
    QDateTime now_;
    DatePhrases context_ = DatePhrases::system();
    QList<QDate> gridDays_;
    QStringList weekdaySymbols_;
    PickerItems days_;
    PickerItems hours_;
    PickerItems minutes_;
    QString hourTitle_;
    QString minuteTitle_;
};

} // namespace vt
