#pragma once

// Measures of a stretch of readings that the finder and the judge share: straight lines fitted
// in constant time, the noise of a stretch, a copy without single-reading spikes.
#include <vector>

namespace quovalis {

// Each reading replaced by the median of it and its two neighbours: a lone spike is gone, a
// rise or a fall is kept to the reading.
std::vector<double> MedianOfThree(const std::vector<double>& v);

struct Line {
    double meanT = 0, meanV = 0, slope = 0;
    int count = 0;
    double sxx = 0;      // sum of (t - mean t)^2
    double residual = 0; // root mean square of the readings about the line
    double At(double t) const { return meanV + slope * (t - meanT); }
    // The slope's standard error for readings of noise `sd`; infinite for a point.
    double SlopeError(double sd) const;
};

// Sums of t, v, t², t·v from the first reading, so that the least-squares line and the mean of
// any stretch come in constant time.
class LineSums {
  public:
    LineSums(const std::vector<double>& t, const std::vector<double>& v);
    Line Fit(int first, int last) const;
    double Mean(int first, int last) const;

  private:
    // From the first reading, so that sums of squares keep their digits.
    double origin_ = 0, level_ = 0;
    std::vector<long double> st_, sv_, stt_, stv_, svv_;
};

// The noise of readings [first, last], robust to a slug among them: the median difference of
// successive readings (0.954 σ for Gaussian noise); for a meter flickering by its last digit,
// where most differences are 0, the RMS of the smaller nine tenths of them; at least the
// rounding of the meter's step.
double NoiseOf(const std::vector<double>& v, int first, int last, double resolution);

} // namespace quovalis
