/*
 * Holds one set of readings ready for judging and turns a selection in it into a complete result.
 * Construction settles which series is judged, compensated for temperature or as read, and builds
 * the curve on it; everything after works on that series and its indices. Select proposes a mark
 * and an end, and Judge takes them through background, area, peak, discharge and flags, in that
 * order. The search for slugs runs on first need and is kept.
 */
#include "gauging/gauging.h"

#include "gauging/units.h"

#include <cmath>

namespace quovalis {

bool GaugingResult::Has(FlagCode code) const {
    for (const Flag& f : flags)
        if (f.code == code) return true;
    return false;
}

// Owned through a pointer, so moving a Recording leaves the series at the address its curve refers
// to. A moved-from Recording has no Parts and must not be queried.
struct Recording::Parts {
    Parts(const Series& readings, const SaltSettings& s, const GaugingRules& r)
        : salt(s), rules(r) {
        // Both are needed: the setting alone changes nothing when the readings carry no
        // temperature.
        compensated = s.rawConductivity && readings.HasTemperature();
        if (compensated) {
            series = ReferredTo25(readings, s.temperatureCoefficient, &kept);
            leftOut = readings.Size() - series.Size();
        } else {
            series = readings;
        }
        curve = std::make_unique<Curve>(series, rules);
    }
    SaltSettings salt;
    GaugingRules rules;
    Series series;
    bool compensated = false;
    int leftOut = 0;
    std::vector<int> kept;        // when readings were left out: the index each judged one had
    std::unique_ptr<Curve> curve; // refers to `series`: built after it, never copied
    mutable std::optional<SlugSearch> search;
};

Recording::Recording(const Series& readings, const SaltSettings& salt, const GaugingRules& rules)
    : p_(std::make_unique<Parts>(readings, salt, rules)) {}
Recording::~Recording() = default;
Recording::Recording(Recording&&) noexcept = default;
Recording& Recording::operator=(Recording&&) noexcept = default;

const Series& Recording::Readings() const {
    return p_->series;
}
// With kept = {0, 2, 3}, judged reading 1 was reading 2 of the source; an empty list means the
// indices agree.
int Recording::SourceIndex(int i) const {
    return p_->kept.empty() ? i : p_->kept[static_cast<std::size_t>(i)];
}
const Curve& Recording::Measures() const {
    return *p_->curve;
}
bool Recording::Compensated() const {
    return p_->compensated;
}
const SaltSettings& Recording::Settings() const {
    return p_->salt;
}

const SlugSearch& Recording::Search() const {
    if (!p_->search) p_->search = FindSlugs(*p_->curve);
    return *p_->search;
}

const std::vector<FoundSlug>& Recording::Slugs() const {
    return Search().slugs;
}

Selection Recording::Select(const Picks& picks, int fileMark) const {
    // A mark or baseline picked, or a mark from the file, makes the search needless, so an empty
    // one is passed instead. It is static so that either choice is passed by reference, without a
    // copy.
    const bool search = !picks.mark && !picks.baseline && fileMark < 0;
    static const SlugSearch none;
    return quovalis::Select(*p_->curve, picks, fileMark, search ? Search() : none);
}

GaugingResult Recording::Judge(const Selection& s, double areaFactor) const {
    const Curve& c = *p_->curve;
    GaugingResult g;
    g.series = p_->series;
    g.stats = c.stats;
    g.selection = s;
    g.salt = p_->salt;
    g.areaFactor = areaFactor;
    g.compensated = p_->compensated;
    g.withoutTemperature = p_->leftOut;
    g.toMicro = ToMicroSiemensPerCm(p_->series.prefix, p_->series.unit);
    if (!c.series.Empty()) g.start = c.series.when.front();
    // The mark may be negative when nothing was selected, so it is checked before it indexes.
    if (s.mark >= 0 && s.mark < c.series.Size())
        g.markWhen = c.series.when[static_cast<std::size_t>(s.mark)];
    // Integration needs at least one reading after the mark. The selection's own error is kept;
    // the general message fills in only when there is none.
    if (!s.error.isEmpty() || s.mark < 0 || s.mark + 1 >= c.series.Size()) {
        if (g.selection.error.isEmpty())
            g.selection.error = QStringLiteral("aucune mesure apr\u00E8s le tra\u00E7age");
        g.discharge.why = NoDischarge::WaitingForMark;
        return g;
    }
    g.background = FitBackground(c, s);
    g.area = Integrate(c.series, s.mark, g.End(), g.background, areaFactor);
    g.peak = PeakOf(c, s, g.background, p_->rules);
    // The background's noise over the passage: of the level before, and after when there is one.
    double noise = g.background.before.noise;
    if (const auto& after = g.background.end.after) {
        const double nb = g.background.before.Count(), na = after->Count();
        // Variances are averaged by number of readings: 30 of noise 1 and 10 of noise 2 give
        // sqrt((30 + 40) / 40) = 1.32.
        noise = std::sqrt((nb * noise * noise + na * after->noise * after->noise) / (nb + na));
    }
    g.discharge =
        Divide(g.area, g.background, noise, c.stats.resolution, g.toMicro, p_->salt, areaFactor);
    g.flags = JudgeGauging(c, s, g.background, g.area, g.peak, p_->salt, areaFactor);
    double sum = 0, low = 0, high = 0;
    int count = 0;
    for (int i = s.mark + 1; i <= g.End(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The temperature column may be shorter than the readings or have holes; those readings
        // are skipped, and with none left no temperature is reported.
        if (k >= c.series.temperature.size() || !std::isfinite(c.series.temperature[k])) continue;
        const double t = c.series.temperature[k];
        // The first usable value seeds both extremes, since starting from 0 would give a false
        // minimum in warm water.
        low = count == 0 ? t : std::min(low, t);
        high = count == 0 ? t : std::max(high, t);
        sum += t;
        ++count;
    }
    if (count > 0) g.temperature = TemperatureFacts{sum / count, low, high};
    return g;
}

} // namespace quovalis
