/*
 * Checks the date and time rules behind the fast screens against fixed New York and London wall
 * times, never the live clock. It covers the countdown text, end-time phrases and the elapsed
 * fraction. It also covers how a wall time maps to UTC across the daylight-saving changes, and how
 * UnlockCalendar clamps picked days, hours and minutes, disables menu entries and builds its day
 * grid. Every row sets its own "now", so results do not depend on the machine's zone or date.
 * Moments are compared as UTC ISO text, so equal instants in different zones still match.
 */
#include "screens/fast/sheets/UnlockCalendar.h"
#include "screens/fast/sheets/WallTime.h"
#include "screens/fast/status/FastTimePhrases.h"

#include <QTest>

using namespace vt;

namespace {

// Every wall time here is in New York. Its clocks go forward an hour at 2:00 on 8 March 2026 and
// back on 1 November, and the daylight-saving rows rely on both changes.
const QTimeZone kNewYork("America/New_York");
// Only the British rows use London. In mid-March London is still on GMT while New York is already
// on daylight time, so the two are four hours apart.
const QTimeZone kLondon("Europe/London");

// Pairs a locale with a zone. The locale decides word order and whether the clock is 12- or
// 24-hour; the zone decides which wall day and time a moment falls on.
DatePhrases us() {
    return {QLocale(QStringLiteral("en_US")), kNewYork};
}
DatePhrases gb() {
    return {QLocale(QStringLiteral("en_GB")), kLondon};
}

// A wall time in New York, written "2026-03-04 14:52".
QDateTime ny(const char* text) {
    // Takes the first ten characters as the ISO date and the text after the space as HH:mm. It
    // builds the moment through wallTime, so times in a gap resolve the same way as in the code
    // under test.
    return wallTime(QDate::fromString(QString::fromLatin1(text).left(10), Qt::ISODate),
                    QTime::fromString(QString::fromLatin1(text).mid(11), QStringLiteral("HH:mm")),
                    kNewYork);
}

// Parses ISO text such as 2026-03-08; text that does not parse gives an invalid QDate.
QDate day(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// 2:30 on 8 March in New York renders as 2026-03-08T07:00:00Z, so failures print readable
// instants.
QString utcText(const QDateTime& moment) {
    return moment.toUTC().toString(Qt::ISODate);
}

} // namespace

class FastDatesTest : public QObject {
    Q_OBJECT

private slots:
    // Seconds are rounded up before formatting, so 59.2 shows as 1:00 and 3599.5 as 60:00. 3600.2
    // rounds to 3601, which passes the hour and switches to hours and minutes. Up to an hour the
    // format is m:ss, below a day Nh Mm, and from a day on Nd Hh with minutes dropped: 90061 s (1d
    // 1h 1m 1s) shows as 1d 1h. Negative input shows 0:00.
    void countdownPhrases_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("past") << -5.0 << "0:00";
        QTest::newRow("half a second past") << -0.5 << "0:00";
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("rounds up") << 59.2 << "1:00";
        QTest::newRow("two-digit seconds") << 65.0 << "1:05";
        QTest::newRow("one hour") << 3600.0 << "60:00";
        QTest::newRow("just under an hour rounds to it") << 3599.5 << "60:00";
        QTest::newRow("just over an hour") << 3601.0 << "1h 0m";
        QTest::newRow("fraction over an hour") << 3600.2 << "1h 0m";
        QTest::newRow("hours") << 7500.0 << "2h 5m";
        QTest::newRow("last second of a day") << 86399.0 << "23h 59m";
        QTest::newRow("one day") << 86400.0 << "1d 0h";
        QTest::newRow("minutes dropped") << 90061.0 << "1d 1h";
        QTest::newRow("thirty days") << 30 * 86400.0 << "30d 0h";
    }
    void countdownPhrases() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(countdown(seconds), text);
    }

    void endTimePhrases_data() {
        QTest::addColumn<bool>("british");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("text");
        QTest::newRow("later today") << false << ny("2026-03-04 21:30") << "today at 9:30\u202fPM";
        QTest::newRow("tomorrow is a date")
            << false << ny("2026-03-05 21:30") << "Mar 5 at 9:30\u202fPM";
        QTest::newRow("just past midnight")
            << false << ny("2026-03-05 00:05") << "Mar 5 at 12:05\u202fAM";
        QTest::newRow("British order") << true << ny("2026-03-14 17:30") << "14 Mar at 21:30";
    }
    void endTimePhrases() {
        QFETCH(bool, british);
        QFETCH(QDateTime, end);
        QFETCH(QString, text);
        QCOMPARE(endTime(end, ny("2026-03-04 10:00"), british ? gb() : us()), text);
    }

    // Start, end and now are offsets in seconds from one fixed base, so only their differences
    // matter. An end at or before the start counts as fully elapsed. The fraction is held between
    // 0 and 1, so a now before the start gives 0 and a now after the end gives 1.
    void elapsedFractions_data() {
        QTest::addColumn<int>("startedAt");
        QTest::addColumn<int>("endsAt");
        QTest::addColumn<int>("now");
        QTest::addColumn<double>("fraction");
        QTest::newRow("no length is full") << 100 << 100 << 50 << 1.0;
        QTest::newRow("negative length is full") << 100 << 50 << 0 << 1.0;
        QTest::newRow("halfway") << 0 << 200 << 100 << 0.5;
        QTest::newRow("before start") << 100 << 200 << 0 << 0.0;
        QTest::newRow("after end") << 0 << 200 << 900 << 1.0;
    }
    void elapsedFractions() {
        QFETCH(int, startedAt);
        QFETCH(int, endsAt);
        QFETCH(int, now);
        QFETCH(double, fraction);
        // Adds each offset to the same UTC base, which puts the three moments on one scale.
        const auto at = [](int s) {
            return QDateTime::fromSecsSinceEpoch(1'800'000'000 + s, Qt::UTC);
        };
        QCOMPARE(elapsedFraction(at(startedAt), at(endsAt), at(now)), fraction);
    }

    // On 8 March the clocks jump from 2:00 to 3:00. Both 2:00 and 2:30 resolve to 07:00Z, which is
    // 3:00 daylight time, and 3:15 resolves to 07:15Z. On 1 November 1:30 happens twice and the
    // earlier, daylight-time one is taken (05:30Z); 2:00 falls after the repeat, in standard time
    // (07:00Z).
    void wallTimesAcrossDaylightSaving_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("utc");
        QTest::newRow("ordinary winter")
            << day("2026-03-07") << QTime(2, 30) << "2026-03-07T07:30:00Z";
        QTest::newRow("in the gap goes forward")
            << day("2026-03-08") << QTime(2, 30) << "2026-03-08T07:00:00Z";
        QTest::newRow("start of the gap")
            << day("2026-03-08") << QTime(2, 0) << "2026-03-08T07:00:00Z";
        QTest::newRow("after the gap")
            << day("2026-03-08") << QTime(3, 15) << "2026-03-08T07:15:00Z";
        QTest::newRow("twice takes the first")
            << day("2026-11-01") << QTime(1, 30) << "2026-11-01T05:30:00Z";
        QTest::newRow("after the repeat")
            << day("2026-11-01") << QTime(2, 0) << "2026-11-01T07:00:00Z";
    }
    void wallTimesAcrossDaylightSaving() {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, utc);
        QCOMPARE(utcText(wallTime(date, time, kNewYork)), utc);
    }

    // Each row builds a calendar at "now", applies one pick to the current unlock time and
    // compares the instant that comes back. A pick at least five minutes ahead stands, as 15:00
    // does from 14:52. An earlier pick moves to the first quarter hour at or after now plus five
    // minutes, so both 10:00 and 10:10 give 10:15. A new day keeps the current time of day, an
    // hour keeps the current minute, and a wall time in the 8 March gap lands on 03:00.
    void picksAreClamped_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("unlockAt");
        QTest::addColumn<QString>("pick"); // "day YYYY-MM-DD", "hour N" or "minute N"
        QTest::addColumn<QString>("result");
        QTest::newRow(":00 stands when 5 minutes ahead") << "2026-03-04 14:52"
                                                         << "2026-03-04 15:30"
                                                         << "minute 0"
                                                         << "2026-03-04 15:00";
        QTest::newRow("today from 08:00 at 10:00") << "2026-03-04 10:00"
                                                   << "2026-03-06 08:00"
                                                   << "day 2026-03-04"
                                                   << "2026-03-04 10:15";
        QTest::newRow("exactly on a quarter after 5 minutes") << "2026-03-04 10:10"
                                                              << "2026-03-06 08:00"
                                                              << "day 2026-03-04"
                                                              << "2026-03-04 10:15";
        QTest::newRow("another day keeps the time") << "2026-03-04 10:00"
                                                    << "2026-03-06 08:45"
                                                    << "day 2026-03-20"
                                                    << "2026-03-20 08:45";
        QTest::newRow("hour too early today") << "2026-03-04 10:00"
                                              << "2026-03-04 11:30"
                                              << "hour 9"
                                              << "2026-03-04 10:15";
        QTest::newRow("hour later today") << "2026-03-04 10:00"
                                          << "2026-03-04 11:30"
                                          << "hour 18"
                                          << "2026-03-04 18:30";
        QTest::newRow("day into the gap") << "2026-02-20 12:00"
                                          << "2026-02-21 02:30"
                                          << "day 2026-03-08"
                                          << "2026-03-08 03:00";
        QTest::newRow("hour into the gap") << "2026-02-20 12:00"
                                           << "2026-03-08 05:15"
                                           << "hour 2"
                                           << "2026-03-08 03:00";
        QTest::newRow("keeps wall time across the change") << "2026-02-20 12:00"
                                                           << "2026-02-21 09:00"
                                                           << "day 2026-03-12"
                                                           << "2026-03-12 09:00";
    }
    void picksAreClamped() {
        QFETCH(QString, now);
        QFETCH(QString, unlockAt);
        QFETCH(QString, pick);
        QFETCH(QString, result);
        const UnlockCalendar calendar(ny(now.toLatin1()), us());
        const QDateTime current = ny(unlockAt.toLatin1());
        // The pick text is a verb and an argument split at the space; for example "hour 18" runs
        // chooseHour(18, current).
        const QStringList parts = pick.split(u' ');
        QDateTime picked;
        if (parts[0] == u"day")
            picked = calendar.selectDay(QDate::fromString(parts[1], Qt::ISODate), current);
        else if (parts[0] == u"hour")
            picked = calendar.chooseHour(parts[1].toInt(), current);
        else
            picked = calendar.chooseMinute(parts[1].toInt(), current);
        // The result is built through ny too, so a gap time in the expected text resolves the same
        // way before the instants are compared.
        QCOMPARE(utcText(picked), utcText(ny(result.toLatin1())));
    }

    void clampCountsQuartersFromReferenceDate() {
        // 10:10:01 is a second past the boundary, so the next quarter is 10:30.
        const QDateTime now = ny("2026-03-04 10:10").addSecs(1);
        const UnlockCalendar calendar(now, us());
        // The calendar clamps at the moment it was built. Its earliest allowed time is 10:15:01,
        // which rounds up to the 10:30 quarter. A moment exactly five minutes ahead is already
        // allowed, so clamp returns it unrounded.
        QCOMPARE(utcText(calendar.clamp(now)), utcText(ny("2026-03-04 10:30")));
        QCOMPARE(calendar.clamp(now.addSecs(300)), now.addSecs(300)); // not rounded when allowed
    }

    // Each list holds one flag per UnlockCalendar::kMinutes entry, in order, for hour 15 of the
    // 15:30 unlock time. At 14:52 every entry is allowed, at 14:57 only the first is disabled, and
    // at 15:41 all four are.
    void minuteMenu_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QList<bool>>("disabled");
        QTest::newRow("14:52") << "2026-03-04 14:52" << QList<bool>{false, false, false, false};
        QTest::newRow("14:57") << "2026-03-04 14:57" << QList<bool>{true, false, false, false};
        QTest::newRow("15:41") << "2026-03-04 15:41" << QList<bool>{true, true, true, true};
    }
    void minuteMenu() {
        QFETCH(QString, now);
        QFETCH(QList<bool>, disabled);
        const UnlockCalendar calendar(ny(now.toLatin1()), us());
        QList<bool> actual;
        // The calendar and the unlock time stay fixed; only the minute on the menu changes.
        for (const int minute : UnlockCalendar::kMinutes)
            actual.append(calendar.minuteDisabled(minute, ny("2026-03-04 15:30")));
        QCOMPARE(actual, disabled);
        // minuteLabel pads the minute to two digits after a colon.
        QCOMPARE(UnlockCalendar::minuteLabel(5), QStringLiteral(":05"));
    }

    void hourMenuLateInTheDay() {
        const UnlockCalendar calendar(ny("2026-03-04 22:50"), us());
        // At 22:50 the earliest allowed time is 22:55. On the same day only hour 23 (23:15) is
        // still ahead and every earlier hour is disabled; on the next day no hour is.
        for (int hour = 0; hour < 24; ++hour) {
            QCOMPARE(calendar.hourDisabled(hour, ny("2026-03-04 23:15")), hour < 23);
            QVERIFY(!calendar.hourDisabled(hour, ny("2026-03-05 09:00")));
        }
    }

    void hourLabels() {
        // The en_US label is a 12-hour time with a narrow no-break space; the en_GB label is just
        // the 24-hour number.
        QCOMPARE(UnlockCalendar(ny("2026-03-04 10:00"), us()).hourLabel(21), "9\u202fPM");
        QCOMPARE(UnlockCalendar(ny("2026-03-04 10:00"), gb()).hourLabel(21), "21");
    }

    // The grid starts on the locale's first weekday on or before today and ends with the week that
    // holds today + 29. A Monday-first grid from Wednesday 4 March runs from 2 March to Sunday 5
    // April. From Friday 6 March, today + 29 is itself a Saturday, so the grid ends on it. The
    // last row starts on Friday 20 February and runs across the 8 March clock change.
    void grid_data() {
        QTest::addColumn<bool>("british");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("symbols");
        // Sunday-first: today + 29 = Thursday 2 April, so the grid runs on to Saturday.
        QTest::newRow("Sunday first") << false << "2026-03-04 10:00"
                                      << "2026-03-01"
                                      << "2026-04-04"
                                      << "SMTWTFS";
        QTest::newRow("Monday first") << true << "2026-03-04 10:00"
                                      << "2026-03-02"
                                      << "2026-04-05"
                                      << "MTWTFSS";
        QTest::newRow("last day ends its week") << false << "2026-03-06 10:00"
                                                << "2026-03-01"
                                                << "2026-04-04"
                                                << "SMTWTFS";
        QTest::newRow("across daylight saving") << false << "2026-02-20 12:00"
                                                << "2026-02-15"
                                                << "2026-03-21"
                                                << "SMTWTFS";
    }
    void grid() {
        QFETCH(bool, british);
        QFETCH(QString, today);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, symbols);
        const UnlockCalendar calendar(ny(today.toLatin1()), british ? gb() : us());
        const QList<QDate> days = calendar.gridDays();
        // The grid is whole weeks of consecutive days; a day lost or repeated at the clock change
        // would break the one-day steps.
        QCOMPARE(days.size() % 7, 0);
        QCOMPARE(days.first(), QDate::fromString(first, Qt::ISODate));
        QCOMPARE(days.last(), QDate::fromString(last, Qt::ISODate));
        for (qsizetype i = 1; i < days.size(); ++i)
            QCOMPARE(days[i - 1].daysTo(days[i]), 1);
        // Each weekday is a single letter, starting on the locale's first weekday.
        QCOMPARE(calendar.weekdaySymbols().join(QString()), symbols);

        // Exactly thirty days are selectable: today and the 29 after it. Days before and after
        // those are in the grid but cannot be chosen.
        const QDate todayDate = calendar.today();
        int selectable = 0;
        for (const QDate& d : days) {
            QCOMPARE(calendar.selectable(d), d >= todayDate && todayDate.daysTo(d) <= 29);
            selectable += calendar.selectable(d) ? 1 : 0;
        }
        QCOMPARE(selectable, 30);
    }

    // A day in today's month shows only its number. A day in another month adds the short month
    // name, placed in the locale's order.
    void dayLabels() {
        const UnlockCalendar us_(ny("2026-03-04 10:00"), us());
        QCOMPARE(us_.dayLabel(day("2026-03-05")), "5");
        QCOMPARE(us_.dayLabel(day("2026-04-01")), "Apr 1");
        QCOMPARE(UnlockCalendar(ny("2026-03-04 10:00"), gb()).dayLabel(day("2026-04-01")), "1 Apr");
    }
};

// Runs the slots with a core application only, since none of these checks draws anything.
QTEST_GUILESS_MAIN(FastDatesTest)
#include "FastDatesTest.moc"
