/*
 * Checks the conversion between QDateTime and a day count held as a floating-point number, whose
 * zero is midnight on 30 December 1899 and whose fraction is the time of day. The first test fixes
 * that scale, the next prints bare fractions as times, and the last reads the clock through a
 * platform object that lives only for its inner block.
 */
#include "dialog_recorder.h"
#include "util/datetime.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

TEST(DateTime, EpochAndFraction) {
    EXPECT_DOUBLE_EQ(ToDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 1 January 1900 is two days after the epoch, and noon adds half a day.
    EXPECT_DOUBLE_EQ(ToDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    const DateTime t = ToDateTime(QDateTime(QDate(2009, 9, 26), QTime(4, 19, 39)));
    EXPECT_EQ(FromDateTime(t), QDateTime(QDate(2009, 9, 26), QTime(4, 19, 39)));
    EXPECT_EQ(TimeText(t), QStringLiteral("04:19:39"));
}

TEST(DateTime, TimeTextOfTimeOfDayValues) {
    EXPECT_EQ(TimeText(0.0), QStringLiteral("00:00:00"));
    EXPECT_EQ(TimeText(6 * OneSecond), QStringLiteral("00:00:06"));
    EXPECT_EQ(TimeText(14 / 24.0 + 5 / 1440.0 + 9 * OneSecond), QStringLiteral("14:05:09"));
    EXPECT_EQ(TimeText(1.0 - 0.0001 * OneSecond), QStringLiteral("00:00:00")); // rounds to the ms
}

TEST(DateTime, ClockOfThePlatformInForce) {
    {
        DialogRecorder platform;
        platform.SetClock([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30, 15)); });
        EXPECT_EQ(TimeText(TimeOfDay()), QStringLiteral("10:30:15"));
        EXPECT_LT(TimeOfDay(), 1.0);
        // The clock is frozen, so both reads see the same instant and the difference is exactly
        // midnight.
        EXPECT_DOUBLE_EQ(Now() - TimeOfDay(), ToDateTime(QDateTime(QDate(2026, 12, 15), QTime(0, 0))));
    }
    EXPECT_GT(Now(), 40000.0); // the system clock again: some day after 2009
}

} // namespace
