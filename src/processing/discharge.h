#pragma once

// Discharge by salt dilution: Q = M / (CF x A), with the quality of the curve it comes from.
#include "processing/sample_store.h"
#include "processing/slug_finder.h"
#include "processing/tracer_analysis.h"
#include "util/datetime.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace quovalis {

struct SaltSettings {
    std::optional<double> massGrams; // none: no discharge anywhere
    double cf = 0.5;                 // mg/L per µS/cm
    double cfUncertaintyPercent = 5;
    QString cfOrigin{}; // how CF was got ("étalonnage du ..."); empty: typed
    // The meter's conductivity as it reads it, not referred to 25 °C: the analysis refers each
    // reading to 25 °C with the temperature of quantity 2 (linear, this many % per °C).
    bool rawConductivity = false;
    double temperatureCoefficient = 2;
    // Who gauged where: they head the sheet and the season's table.
    QString station{};
    QString operatorName{};
    QString note{};

    bool Active() const { return massGrams.has_value(); }
    bool operator==(const SaltSettings&) const = default;
};

// Thresholds of the quality flags (docs/DISCHARGE.md says where each comes from).
namespace flag_limits {
constexpr double DriftShare = 0.05;    // of the area
constexpr double PeakOverNoise = 10;   // peak height in baseline standard deviations
constexpr double ReturnShare = 0.05;   // of the peak height
constexpr int ReturnReadings = 10;     // the last readings whose mean is compared
constexpr double SpikeNoise = 5;       // a spike stands this many standard deviations...
constexpr double SpikeShare = 0.10;    // ...and this share of the peak height from both neighbours
constexpr int MinPassageReadings = 30; // between the mark and the return
constexpr int MinBaselineReadings = 10;
constexpr double GapSteps = 10;     // a step this many times the usual one (the median)...
constexpr double GapSeconds = 30;   // ...and at least this long is a hole in the readings
constexpr double MassGramsLow = 10, MassGramsHigh = 500000;
constexpr double CfLow = 0.2, CfHigh = 2;
} // namespace flag_limits

struct CurvePoint {
    double seconds = 0; // on the test's own time line (steps as the area counts them)
    double value = 0;   // in the unit the test shows
    DateTime when = 0;  // the PC's date and time of the reading
    double temperature = std::numeric_limits<double>::quiet_NaN(); // °C, when quantity 2 is one
};

// What a passage is judged from: the readings of the baseline, those since the mark, and the
// area the program integrated over them.
struct PassageData {
    std::vector<CurvePoint> baseline; // the readings the baseline is the mean of, oldest first
    std::vector<CurvePoint> tracing;  // every reading after the mark
    double baselineMean = 0;
    double area = 0; // value unit x s, times the factor
    double areaFactor = 1;
    double tracedSeconds = 0; // the time the area was summed over
    DateTime start = 0;       // first reading of the test (0: unknown)
    DateTime mark = 0;
    double resolution = 0;    // the meter's step, a floor for the baseline's noise (0: unknown)
    bool probeOut = false;    // the passage ends where the curve fell clearly below its baseline
    bool endFixed = false;    // the readings end where the passage does (else it is found)
};

enum class FlagKind {
    ShortBaseline,
    BaselineDrift,
    WeakPeak,
    NoReturn,
    Spikes,
    FewReadings,
    Gap,
    ProbeOut,
    ImplausibleInput, // a mass or a CF no gauging uses: a slip of the unit, said, not refused
};

struct QualityFlag {
    FlagKind kind;
    QString text; // French, one short line
};

struct DischargeAnalysis {
    int baselineCount = 0;
    double baselineMean = 0;
    double baselineSd = 0;
    double baselineSlope = 0;      // value unit per second
    double baselineSlopeError = 0; // its standard error

    bool hasPeak = false;
    double peakValue = 0;
    double peakHeight = 0;    // above the baseline
    double peakAfterMark = 0; // seconds
    DateTime peakWhen = 0;
    double returnPercent = 0; // 100 when the last readings are back at the baseline
    std::optional<int> readingsToReturn;
    int spikeCount = 0;

    double areaMicro = 0; // µS/cm·s, times the factor
    double tracedSeconds = 0; // the time the area was summed over, to the end of the passage
    double area = 0;          // in the test's unit x s, times the factor: the one Q divides by
    DateTime passageEnd = 0;  // the passage's last reading (0: none)
    std::optional<double> q, qLow,
        qHigh;           // L/s; qHigh is infinite when the upper baseline leaves no area
    QString noDischarge; // why there is no Q, when there is none
    std::vector<QualityFlag> flags;
    double areaFactor = 1; // in the area Q is drawn from: said, since CF alone should calibrate
    // Quantity 2's temperature over the passage, when it is one.
    std::optional<double> temperatureMean, temperatureLow, temperatureHigh;
    bool compensated = false; // readings referred to 25 °C before the baseline and the area
};

// Factor from the test's unit (prefix and unit of quantity 1) to µS/cm; nothing when the unit
// is not a conductivity.
std::optional<double> ToMicroSiemensPerCm(const QString& prefix, const QString& unit);

// "°C" (or "C", "degC"): quantity 2 is the water's temperature.
bool IsTemperatureUnit(const QString& unit);
// Every reading of the passage carries a temperature.
bool HasTemperature(const PassageData& data);
// Each reading referred to 25 °C, v / (1 + c/100 x (T - 25)); the baseline and the area
// computed again from them, over the same steps.
PassageData CompensatedTo25(const PassageData& data, double coefficientPercent);

// Where the passage ends when its end is not fixed: where the curve is back at its baseline
// and stays (readings after it count for nothing), or falls clearly below it (a probe out of
// the water); `end` is an index into `tracing`. Nothing when it runs to its last reading.
std::optional<PassageEnd> FindEndOfPassage(const PassageData& data);

// The passage judged to its end (FindEndOfPassage).
DischargeAnalysis AnalysePassage(const PassageData& data, const SaltSettings& salt,
                                 std::optional<double> toMicro);

// The readings of a live test, kept as they come so that the judgement never rereads the store.
class Passage {
  public:
    void Clear();
    // One stored reading n (already in the store); `previousTime` is the clock time of the
    // reading before it, as the area took it.
    void Add(const SampleStore& store, const TracerAnalysis& tracer, int n, double value,
             DateTime when, const QString& previousTime, DateTime markTime,
             double temperature = std::numeric_limits<double>::quiet_NaN());
    bool Tracing() const { return tracing_; }
    const PassageData& Data() const { return data_; }
    // The store index of the highest reading since the mark.
    int PeakIndex() const { return peakIndex_; }

  private:
    PassageData data_;
    std::deque<CurvePoint> recent_; // the last readings, for the baseline when the mark comes
    double seconds_ = 0;
    bool tracing_ = false;
    int markIndex_ = -1;
    int peakIndex_ = 0;
    double peakValue_ = 0;
};

// The main window's lines: "Q = ..." with its range, then one line per flag.
QString DischargeLine(const DischargeAnalysis& a);
QString FlagLines(const DischargeAnalysis& a);
// Before the mark.
QString DischargeWaitingLine();
// What "Stop + save" asks while the curve is still above its baseline; empty once it is back
// (or while the peak is too weak to say).
QString NotBackQuestion(const DischargeAnalysis& a);

} // namespace quovalis
