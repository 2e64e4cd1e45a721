#pragma once

#include "acquisition/acquisition_state.h"
#include "config/instrument_settings.h"
#include "config/instrument_table.h"
#include "config/options.h"
#include "gauging/salt_settings.h"
#include "config/plot_types.h"
#include "processing/live_passage.h"
#include "processing/reopened_test.h"
#include "processing/run_state.h"
#include "processing/sample_store.h"
#include "processing/tracer_analysis.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <utility>

namespace quovalis {

// Globals of the reading processing; none is reset between tests.
struct ProcessingState {
    QString InitialPrefix;
    QString CurrentPrefix;
    // Quantity 2's prefix on its first readings ("" when its unit holds none): a second probe's
    // readings are referred to it, as quantity 1's are to its own.
    QString InitialPrefix2;
    QString DisplayDecimals = QStringLiteral("1");
};

// Everything the program shares between its handlers, for the whole run.
struct Runtime {
    AcquisitionState acquisition;
    int LinesRead = 0;
    Options options;
    RunStatus status;

    SampleStore store;
    // When the last readings of this test came (PC clock): a bucket reading is taken only from
    // a meter still sending.
    std::deque<DateTime> recentReadingTimes;
    ProcessingState processing;
    TracerAnalysis tracer;
    // Salt gauging: the inputs, and the readings of the passage as they came.
    SaltSettings salt;
    LivePassage passage;
    LivePassage passage2; // a second probe's, when quantity 2 is a conductivity too
    ReopenedTest reopened;
    QStringList MeasurementLines;

    InstrumentTable table;
    InstrumentSettings settings;
    PlotSettings plot;
    ReadExtremes extremes;
    // The extremes of quantity 1 as the main window last showed them (one decimal), kept from
    // test to test as its labels are; the file name's amplitude and the zoom read them.
    std::optional<double> shownHighest1;
    std::optional<double> shownLowest1;
    int displayFirst = 0;
    int displayLast = 0;

    bool StoreFullReported = false;
    int LastSavedCount = 0;
    // The lines held are a test's (Start), to be saved, not a link check's (test COM).
    bool MeasuringTest = false;
    bool AutoSaveInProgress = false;
    QString LastAutoSaveFile;

    QString PortConfigString;
    // The instrument the main window names ("DEMO" in demo mode); the header line takes it.
    QString instrumentLabel = QStringLiteral("multim\u00E8tre"); // until an instrument is applied
    QString WorkingFolder;
};


// The live gauging as the readings stand: analysed only once the mark is set.
GaugingResult AnalyseLivePassage(const Runtime& rt);
// Quantity 2 a conductivity: a second probe of the same slug.
bool HasSecondProbe(const Runtime& rt);
// The second probe's gauging, when there is one.
std::optional<GaugingResult> AnalyseSecondProbe(const Runtime& rt);
// The live test's gauging: probe 1's, and probe 2's when there is one. One judgement of the
// readings as they stand, that the discharge column, the flags, the graph's peak, the stop
// question and the saved sheet all show.
struct LiveGauging {
    GaugingResult one;
    std::optional<GaugingResult> two;
};
// Nothing without a mass or before the mark.
std::optional<LiveGauging> JudgeLive(const Runtime& rt);

// What the live judgement was made from: when it is the same, the judgement stands.
struct LiveInputs {
    struct Passage {
        bool tracing = false;
        int size = 0, mark = -1;
        DateTime start = 0, markTime = 0;
        double lastT = 0, lastValue = 0;
        bool operator==(const Passage&) const = default;
    };
    Passage one, two;
    SaltSettings salt;
    double areaFactor = 0;
    QString unit1, unit2, prefix1, prefix2;
    bool clockMayLag = false;
    bool operator==(const LiveInputs&) const = default;
};
LiveInputs LiveInputsOf(const Runtime& rt);

// The main window's discharge line, flag lines and the stop question's warning, from one
// judgement so that their figures agree.
struct DischargeTexts {
    QString line, flags, notBack;
};
DischargeTexts LiveDischargeTexts(const LiveGauging* live);

} // namespace quovalis
