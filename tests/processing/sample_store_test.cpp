#include "processing/sample_store.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

TEST(SampleStore, FreshStoreIsEmptyWithRoomForTheWholeTest) {
    SampleStore store;
    EXPECT_EQ(store.SampleCount, 0);
    EXPECT_EQ(store.TracingStartIndex, NoTracingMark);
    EXPECT_TRUE(store.Record(0).TimeText().isEmpty());
    EXPECT_EQ(store.Record(0).Value1, 0);
    store.Record(SampleLimit).Value1 = 5; // the last slot exists
    EXPECT_EQ(store.Record(SampleLimit).Value1, 5);
}

TEST(SampleStore, TimeTextIsCutToItsCapacity) {
    SampleRecord r;
    r.SetTimeText(QStringLiteral("14:05:09"));
    EXPECT_EQ(r.TimeText(), QStringLiteral("14:05:09"));
    r.SetTimeText(QString(100, QLatin1Char('x')));
    EXPECT_EQ(r.TimeText(), QString(80, QLatin1Char('x')));
    r.SetTimeText(QString());
    EXPECT_TRUE(r.TimeText().isEmpty());
}

} // namespace
