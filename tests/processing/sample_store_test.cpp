/*
 * Checks what a new SampleStore holds, and that StoredTime cuts long text and drops the old text
 * when set again.
 */
#include "processing/sample_store.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

TEST(SampleStore, FreshStoreIsEmptyWithRoomForTheWholeTest) {
    SampleStore store;
    EXPECT_EQ(store.SampleCount, 0);
    EXPECT_EQ(store.TracingStartIndex, NoTracingMark);
    EXPECT_TRUE(store.Time(0).Text().isEmpty());
    EXPECT_EQ(store.Record(0).Value1, 0);
    store.Record(SampleLimit).Value1 = 5; // the last slot exists
    EXPECT_EQ(store.Record(SampleLimit).Value1, 5);
}

TEST(SampleStore, TimeTextIsCutToItsCapacity) {
    StoredTime t;
    t.Set(QStringLiteral("14:05:09"));
    EXPECT_EQ(t.Text(), QStringLiteral("14:05:09"));
    // Of 100 characters 80 are kept, and the rest is dropped without an error.
    t.Set(QString(100, QLatin1Char('x')));
    EXPECT_EQ(t.Text(), QString(80, QLatin1Char('x')));
    t.Set(QString());
    EXPECT_TRUE(t.Text().isEmpty());
}

} // namespace
