#pragma once

#include "util/datetime.h"

#include <QString>

namespace quovalis {

// The tracing mark's index while none is set: beyond any reading's.
constexpr int NoTracingMark = 32000;

struct AcquisitionState {
    bool StopRequested = false;
    int DemoCounter = 0;
    DateTime TracingStartTime = 0;
    DateTime StartTime = 0;   // time of day
    DateTime CurrentTime = 0; // time of day
};

// Working record of one run of the acquisition loop; cleared when a run starts.
struct ReadingContext {
    QString RawText;
    QString DecodedTime;
    QString DecodedField;
    QString ReadingTime;
    QString ReadingText;

    // Working values of the reading processing.
    QString Value1Text;
    QString Value2Text;
    double Value1 = 0;
    double Value2 = 0;
    double PrefixFactor = 1;
    QString Value1FileText;
    DateTime ReadingNow = 0;
    DateTime SecondReadingTime = 0;
    QString PcTimeText;
    QString ElapsedText;
    QString LimitFileName;
};

} // namespace quovalis
