#include "graph/passage_picture.h"

#include "graph/plot_geometry.h"
#include "graph/qimage_canvas.h"

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

constexpr int TitleLineHeight = 18;
constexpr Colour TextColour = Rgb(0, 0, 0);
constexpr Colour FrameColour = Rgb(128, 128, 128);

// Seconds at which the area starts: the first step of the passage ends at its first reading.
double markSecond(const PassageData& d) {
    if (d.tracing.empty()) return 0;
    const double span = d.tracing.back().seconds - d.tracing.front().seconds;
    return d.tracing.front().seconds - std::max(0.0, d.tracedSeconds - span);
}

QString shortNumber(double v) {
    const double m = std::abs(v);
    return QString::number(v, 'f', m >= 100 ? 0 : m >= 10 ? 1 : m >= 1 ? 2 : 3);
}

} // namespace

int PictureFrame::X(double seconds) const {
    const double span = lastSecond > firstSecond ? lastSecond - firstSecond : 1;
    return left +
           static_cast<int>(std::lround((seconds - firstSecond) / span * (right - 1 - left)));
}

int PictureFrame::Y(double value) const {
    const double span = highValue > lowValue ? highValue - lowValue : 1;
    return bottom - 1 -
           static_cast<int>(std::lround((value - lowValue) / span * (bottom - 1 - top)));
}

PassageData PictureReadings(const PassageData& data, const SaltSettings& salt) {
    return salt.rawConductivity && HasTemperature(data)
               ? CompensatedTo25(data, salt.temperatureCoefficient)
               : data;
}

PictureFrame PictureFrameOf(const PassageData& d, int width, int height, int titleLines) {
    PictureFrame f;
    f.left = 80;
    f.right = width - 24;
    f.top = 12 + titleLines * TitleLineHeight + 12;
    f.bottom = height - 40;
    double lo = d.baselineMean, hi = d.baselineMean;
    double first = d.tracing.empty() ? 0 : markSecond(d), last = first;
    for (const auto* points : {&d.baseline, &d.tracing})
        for (const CurvePoint& p : *points) {
            lo = std::min(lo, p.value);
            hi = std::max(hi, p.value);
            first = std::min(first, p.seconds);
            last = std::max(last, p.seconds);
        }
    const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.05);
    f.lowValue = lo - pad;
    f.highValue = hi + pad;
    f.firstSecond = first;
    f.lastSecond = last > first ? last : first + 1;
    return f;
}

int PictureEndIndex(const PassageData& d, const DischargeAnalysis& a) {
    int end = static_cast<int>(d.tracing.size()) - 1;
    if (a.passageEnd > 0)
        while (end > 0 && d.tracing[static_cast<std::size_t>(end)].when > a.passageEnd)
            --end;
    return end;
}

QStringList PictureTitle(const PassageData& data, const DischargeAnalysis& a,
                         const SaltSettings& salt, const QString& instrument, const QString& unit,
                         bool timesOnly) {
    QStringList head;
    if (!salt.station.isEmpty()) head << salt.station;
    if (data.mark > 0)
        head << FromDateTime(data.mark).toString(timesOnly
                                                     ? QStringLiteral("'tra\u00E7age 'HH:mm:ss")
                                                     : QStringLiteral("dd.MM.yyyy' 'HH:mm"));
    if (!salt.operatorName.isEmpty()) head << salt.operatorName;
    if (!instrument.isEmpty()) head << instrument;
    QStringList lines{head.join(QStringLiteral("  \u2013  "))};
    QString q = DischargeLine(a);
    if (salt.massGrams)
        q += QStringLiteral("   M = ") + QString::number(*salt.massGrams, 'g', 6) +
             QStringLiteral(" g, CF = ") + QString::number(salt.cf, 'g', 4);
    if (a.compensated)
        q += QStringLiteral("   (") + unit + QStringLiteral(" ramen\u00E9e \u00E0 25 \u00B0C)");
    lines << q;
    QStringList flags;
    for (const QualityFlag& f : a.flags)
        flags << f.text;
    if (!flags.isEmpty()) lines << flags.join(QStringLiteral(" ; "));
    return lines;
}

void DrawPassagePicture(PlotCanvas& c, const PassageData& data, const DischargeAnalysis& a,
                        const SaltSettings& salt, const QStringList& title, const QString& unit) {
    const PassageData d = PictureReadings(data, salt);
    const PictureFrame f = PictureFrameOf(d, c.Width(), c.Height(), static_cast<int>(title.size()));
    c.FillRect(0, 0, c.Width(), c.Height(), Rgb(255, 255, 255));
    for (int k = 0; k < title.size(); ++k)
        c.Text(12, 12 + k * TitleLineHeight, title[k], k == 2 ? PeakMarkColour : TextColour);
    if (d.tracing.empty()) return;
    const int end = PictureEndIndex(d, a);
    const int yBase = f.Y(d.baselineMean);
    // The area as it is summed: each reading of the passage stands over the step before it.
    double from = markSecond(d);
    for (int i = 0; i <= end; ++i) {
        const CurvePoint& p = d.tracing[static_cast<std::size_t>(i)];
        const int y = f.Y(p.value);
        c.FillRect(f.X(from), std::min(y, yBase), std::max(f.X(p.seconds), f.X(from) + 1),
                   std::max(y, yBase) + 1, PictureAreaColour);
        from = p.seconds;
    }
    // Frame, value and time labels (minutes from the mark).
    c.Line(f.left, f.top, f.right - 1, f.top, FrameColour, 1);
    c.Line(f.left, f.bottom - 1, f.right - 1, f.bottom - 1, FrameColour, 1);
    c.Line(f.left, f.top, f.left, f.bottom - 1, FrameColour, 1);
    c.Line(f.right - 1, f.top, f.right - 1, f.bottom - 1, FrameColour, 1);
    for (int k = 0; k <= 4; ++k) {
        const double v = f.lowValue + (f.highValue - f.lowValue) * k / 4;
        DrawLabel(c, f.left - 6, f.Y(v), shortNumber(v), TextColour, 'g', 'c');
    }
    DrawLabel(c, f.left - 6, f.top - 4, unit, TextColour, 'g', 'h');
    DrawLabel(c, f.right - 1, c.Height() - 2, QStringLiteral("min:s depuis le tra\u00E7age"),
              TextColour, 'g', 'h');
    const double mark = markSecond(d);
    // About eight time labels, at steps a clock reader expects.
    double step = 7200;
    for (const double s : {10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0})
        if (s * 8 >= f.lastSecond - f.firstSecond) {
            step = s;
            break;
        }
    for (double s = mark - std::floor((mark - f.firstSecond) / step) * step; s <= f.lastSecond;
         s += step) {
        const int seconds = static_cast<int>(std::lround(s - mark));
        DrawLabel(c, f.X(s), f.bottom + 6,
                  (seconds < 0 ? QStringLiteral("-") : QString()) + TimeLabel(std::abs(seconds)),
                  TextColour, 'c', 't');
    }
    // Every reading, those after the end included: what was cut must show.
    const CurvePoint* previous = nullptr;
    for (const auto* points : {&d.baseline, &d.tracing})
        for (const CurvePoint& p : *points) {
            if (previous && p.seconds >= previous->seconds)
                c.Line(f.X(previous->seconds), f.Y(previous->value), f.X(p.seconds), f.Y(p.value),
                       PictureCurveColour, 1);
            previous = &p;
        }
    // Over the curve where they meet, as the area is measured from it; from its first reading
    // to the end of the passage.
    const double baseFrom = d.baseline.empty() ? mark : d.baseline.front().seconds;
    c.Line(f.X(baseFrom), yBase, f.X(d.tracing[static_cast<std::size_t>(end)].seconds), yBase,
           PictureBaselineColour, 2);
    c.Line(f.X(mark), f.top + 1, f.X(mark), f.bottom - 1, PictureMarkColour, 2);
    DrawLabel(c, f.X(mark) + 4, f.top + 4, QStringLiteral("tra\u00E7age"), PictureMarkColour, 'd',
              't');
    const int xEnd = f.X(d.tracing[static_cast<std::size_t>(end)].seconds);
    c.Line(xEnd, f.top + 1, xEnd, f.bottom - 1, PictureEndColour, 2);
    DrawLabel(c, xEnd - 4, f.top + 4, QStringLiteral("fin"), PictureEndColour, 'g', 't');
    if (a.hasPeak) {
        const auto peak = std::max_element(
            d.tracing.begin(), d.tracing.begin() + end + 1,
            [](const CurvePoint& x, const CurvePoint& y) { return x.value < y.value; });
        const int x = f.X(peak->seconds), y = f.Y(peak->value);
        c.Ellipse(x - 5, y - 5, x + 6, y + 6, PeakMarkColour, PeakMarkColour);
    }
}

QImage PassagePicture(const PassageData& data, const DischargeAnalysis& a, const SaltSettings& salt,
                      const QStringList& title, const QString& unit) {
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    {
        QImageCanvas canvas(image);
        DrawPassagePicture(canvas, data, a, salt, title, unit);
    }
    return image;
}

} // namespace quovalis
