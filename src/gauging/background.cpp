/*
 * Fits the background in a fixed order, each step feeding the next: the level before, the rise
 * judged against it, then the passage's end, which decides whether the line is flat or sloped.
 */
#include "gauging/background.h"

#include <algorithm>

namespace quovalis {

double Background::SlopedAt(double t) const {
    // A level after that is not later than the rise would divide by zero or reverse the line.
    if (!end.after || !(end.after->time > riseTime) || t <= riseTime) return before.value;
    return before.value +
           (end.after->value - before.value) * (t - riseTime) / (end.after->time - riseTime);
}

double Background::At(double t) const {
    return sloped ? SlopedAt(t) : before.value;
}

double Background::Moved() const {
    return end.after ? end.after->value - before.value : 0;
}

Background FitBackground(const Curve& c, const Selection& s) {
    Background b;
    b.before = LevelOf(c, s.baselineFirst, s.baselineLast);
    const Segment g = SegmentOf(c.segments, s.mark);
    const int last = s.end ? *s.end : g.last;
    // The rise judged at its own scale: a found slug's, or the first rise after a mark given.
    int smoothing = s.smoothing;
    if (smoothing < 1) {
        const auto after = FindRiseAfter(c, s.mark, last);
        smoothing = after ? after->smoothing : 1;
    }
    const View& v = c.Smoothed(smoothing);
    b.rise = RiseOf(c, v, s.mark, last, b.before.value);
    b.riseTime = c.T(b.rise.onset);
    // A picked end carries no level after, so the background stays flat.
    if (s.end) {
        b.end = PassageEnd{*s.end, EndBy::Picked, std::nullopt};
        return b;
    }
    b.end = FindPassageEnd(c, v, s.mark, b.before, b.rise);
    // Keeps at least one reading after the mark to integrate.
    b.end.end = std::max(b.end.end, s.mark + 1);
    b.sloped = b.end.by == EndBy::Settled && b.end.after.has_value();
    return b;
}

} // namespace quovalis
