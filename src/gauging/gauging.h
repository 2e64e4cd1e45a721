#pragma once

// A gauging judged from its readings, step by step: the readings as a series (referred to
// 25 °C when asked), its stretches and slugs, the selection, the background, the area, the
// discharge with its uncertainty, the flags. What the sheet, the picture and the season's table
// draw from; none of them computes again.
#include "gauging/discharge.h"
#include "gauging/flags.h"
#include "gauging/selection.h"

#include <memory>
#include <optional>
#include <vector>

namespace quovalis {

struct TemperatureFacts {
    double mean = 0, low = 0, high = 0; // °C over the passage, mark to end
};

struct GaugingResult {
    Series series; // the readings judged: referred to 25 °C when they were
    StepStats stats;
    Selection selection;
    Background background;
    Area area;
    Discharge discharge;
    PeakFacts peak;
    std::vector<Flag> flags;
    std::optional<TemperatureFacts> temperature;
    bool compensated = false;   // referred to 25 °C
    int withoutTemperature = 0; // readings left out of the referral: no temperature
    SaltSettings salt;          // the inputs it was computed with
    double areaFactor = 1;
    DateTime start = 0;            // the recording's first reading (a live test's)
    DateTime markWhen = 0;         // when the mark was set (live); else the mark reading's time
    std::optional<double> toMicro; // the readings' unit in µS/cm

    int Mark() const { return selection.mark; }
    int End() const { return background.end.end; }
    bool Ok() const { return selection.error.isEmpty(); }
    bool Has(FlagCode code) const;
};

// One recording analysed: its readings, what every step measures them by, and the slugs found
// in it (once, when first asked).
class Recording {
  public:
    Recording(const Series& readings, const SaltSettings& salt, const GaugingRules& rules = {});
    ~Recording();
    Recording(Recording&&) noexcept;
    Recording& operator=(Recording&&) noexcept;

    const Series& Readings() const; // as judged (referred to 25 °C when asked and possible)
    // The index among the readings given of judged reading `i` (a referral leaves out those
    // without a temperature).
    int SourceIndex(int i) const;
    const Curve& Measures() const;
    const std::vector<FoundSlug>& Slugs() const;
    // The slugs and the largest rise looked at.
    const SlugSearch& Search() const;
    bool Compensated() const;
    const SaltSettings& Settings() const;

    Selection Select(const Picks& picks, int fileMark = -1) const;
    GaugingResult Judge(const Selection& s, double areaFactor) const;

  private:
    struct Parts;
    std::unique_ptr<Parts> p_;
};

} // namespace quovalis
