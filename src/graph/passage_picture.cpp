#include "graph/passage_picture.h"

#include "gauging/texts.h"
#include "gauging/two_probes.h"
#include "graph/plot_geometry.h"
#include "graph/qimage_canvas.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/numparse.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace quovalis {
namespace {

constexpr int TitleLineHeight = 18;
constexpr Colour TextColour = Rgb(0, 0, 0);
constexpr Colour FrameColour = Rgb(128, 128, 128);
constexpr double ShownPastTheEnd = 0.25; // of the time from the baseline's first reading

// One decimal sign in the whole picture: the window's, as the discharge line has it.
QString pcNumber(double v, char format, int precision) {
    return QString::number(v, format, precision).replace(QLatin1Char('.'), PcDecimalSign());
}

QString shortNumber(double v) {
    const double m = std::abs(v);
    return pcNumber(v, 'f', m >= 100 ? 0 : m >= 10 ? 1 : m >= 1 ? 2 : 3);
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

std::pair<int, int> PictureReadings(const GaugingResult& g) {
    const Series& s = g.series;
    if (!g.Ok()) return {0, s.Size() - 1};
    const int first = g.selection.baselineFirst;
    const int end = g.End();
    const auto t = [&](int i) { return s.t[static_cast<std::size_t>(i)]; };
    int last = end;
    const double until = t(end) + ShownPastTheEnd * (t(end) - t(first));
    while (last + 1 < s.Size() && t(last + 1) >= t(last) && t(last + 1) <= until)
        ++last;
    if (g.background.end.after)
        last = std::max(last, std::min(s.Size() - 1, g.background.end.after->last));
    return {first, last};
}

PictureFrame PictureFrameOf(const GaugingResult& g, int width, int height, int titleLines) {
    PictureFrame f;
    f.left = 80;
    f.right = width - 24;
    f.top = 12 + titleLines * TitleLineHeight + 12;
    f.bottom = height - 40;
    const auto [first, last] = PictureReadings(g);
    const Series& s = g.series;
    double lo = g.background.before.value, hi = lo;
    double a = s.Empty() ? 0 : s.t[static_cast<std::size_t>(std::max(0, first))], b = a;
    for (int i = std::max(0, first); i <= last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lo = std::min(lo, s.value[k]);
        hi = std::max(hi, s.value[k]);
        a = std::min(a, s.t[k]);
        b = std::max(b, s.t[k]);
    }
    const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(hi) * 0.05);
    f.lowValue = lo - pad;
    f.highValue = hi + pad;
    f.firstSecond = a;
    f.lastSecond = b > a ? b : a + 1;
    return f;
}

QStringList PictureTitle(const GaugingResult& g, const QString& instrument) {
    const SaltSettings& salt = g.salt;
    QStringList head;
    if (!salt.station.isEmpty()) head << salt.station;
    if (g.markWhen > 0)
        head << FromDateTime(g.markWhen)
                    .toString(g.series.clock == ClockKind::Dated
                                  ? QStringLiteral("dd.MM.yyyy' 'HH:mm")
                                  : QStringLiteral("'tra\u00E7age 'HH:mm:ss"));
    if (!salt.operatorName.isEmpty()) head << salt.operatorName;
    if (!instrument.isEmpty()) head << instrument;
    QStringList lines{head.join(QStringLiteral("  \u2013  "))};
    QString q = DischargeLine(g);
    if (salt.massGrams)
        q += QStringLiteral("   M = ") + pcNumber(*salt.massGrams, 'g', 6) +
             QStringLiteral(" g, CF = ") + pcNumber(salt.cf, 'g', 4);
    if (g.compensated)
        q += QStringLiteral("   (") + g.series.prefix + g.series.unit +
             QStringLiteral(" ramen\u00E9e \u00E0 25 \u00B0C)");
    lines << q;
    const QString flags = FlagLines(g).replace(QLatin1Char('\n'), QStringLiteral(" ; "));
    if (!flags.isEmpty()) lines << flags;
    return lines;
}

void DrawPassagePicture(PlotCanvas& c, const GaugingResult& g, const QStringList& title) {
    const PictureFrame f = PictureFrameOf(g, c.Width(), c.Height(), static_cast<int>(title.size()));
    c.FillRect(0, 0, c.Width(), c.Height(), Rgb(255, 255, 255));
    for (int k = 0; k < title.size(); ++k)
        c.Text(12, 12 + k * TitleLineHeight, title[k], k == 2 ? PeakMarkColour : TextColour);
    const Series& s = g.series;
    if (!g.Ok() || s.Empty()) return;
    const auto t = [&](int i) { return s.t[static_cast<std::size_t>(i)]; };
    const auto v = [&](int i) { return s.value[static_cast<std::size_t>(i)]; };
    const Background& b = g.background;
    const int mark = g.Mark(), end = g.End();
    const auto [first, last] = PictureReadings(g);
    // The area as it is summed: each reading of the passage stands over the step before it.
    for (int i = mark + 1; i <= end; ++i) {
        const int y = f.Y(v(i)), yb = f.Y(b.At(t(i)));
        c.FillRect(f.X(t(i - 1)), std::min(y, yb), std::max(f.X(t(i)), f.X(t(i - 1)) + 1),
                   std::max(y, yb) + 1, PictureAreaColour);
    }
    // Frame, value and time labels (minutes from the mark).
    c.Line(f.left, f.top, f.right - 1, f.top, FrameColour, 1);
    c.Line(f.left, f.bottom - 1, f.right - 1, f.bottom - 1, FrameColour, 1);
    c.Line(f.left, f.top, f.left, f.bottom - 1, FrameColour, 1);
    c.Line(f.right - 1, f.top, f.right - 1, f.bottom - 1, FrameColour, 1);
    const QString unit = s.prefix + s.unit;
    for (int k = 0; k <= 4; ++k) {
        const double value = f.lowValue + (f.highValue - f.lowValue) * k / 4;
        DrawLabel(c, f.left - 6, f.Y(value), shortNumber(value), TextColour, 'g', 'c');
    }
    DrawLabel(c, f.left - 6, f.top - 4, unit, TextColour, 'g', 'h');
    DrawLabel(c, f.right - 1, c.Height() - 2, QStringLiteral("min:s depuis le tra\u00E7age"),
              TextColour, 'g', 'h');
    const double markSecond = t(mark);
    // About eight time labels, at steps a clock reader expects.
    double step = 7200;
    for (const double candidate :
         {10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0})
        if (candidate * 8 >= f.lastSecond - f.firstSecond) {
            step = candidate;
            break;
        }
    for (double x = markSecond - std::floor((markSecond - f.firstSecond) / step) * step;
         x <= f.lastSecond; x += step) {
        const int seconds = static_cast<int>(std::lround(x - markSecond));
        DrawLabel(c, f.X(x), f.bottom + 6,
                  (seconds < 0 ? QStringLiteral("-") : QString()) + TimeLabel(std::abs(seconds)),
                  TextColour, 'c', 't');
    }
    // Every reading drawn, those after the end included: what was cut must show.
    for (int i = first + 1; i <= last; ++i)
        if (t(i) >= t(i - 1))
            c.Line(f.X(t(i - 1)), f.Y(v(i - 1)), f.X(t(i)), f.Y(v(i)), PictureCurveColour, 1);
    // The background over the curve where they meet, as the area is measured from it: the level
    // before over its readings, then under the wave to the end.
    const int yBefore = f.Y(b.before.value);
    c.Line(f.X(t(first)), yBefore, f.X(markSecond), yBefore, PictureBaselineColour, 2);
    c.Line(f.X(markSecond), f.Y(b.At(markSecond)), f.X(t(end)), f.Y(b.At(t(end))),
           PictureBaselineColour, 2);
    c.Line(f.X(markSecond), f.top + 1, f.X(markSecond), f.bottom - 1, PictureMarkColour, 2);
    DrawLabel(c, f.X(markSecond) + 4, f.top + 4, QStringLiteral("tra\u00E7age"), PictureMarkColour,
              'd', 't');
    const int xEnd = f.X(t(end));
    c.Line(xEnd, f.top + 1, xEnd, f.bottom - 1, PictureEndColour, 2);
    DrawLabel(c, xEnd - 4, f.top + 4, QStringLiteral("fin"), PictureEndColour, 'g', 't');
    if (g.peak.index >= 0) {
        const int x = f.X(t(g.peak.index)), y = f.Y(v(g.peak.index));
        c.Ellipse(x - 5, y - 5, x + 6, y + 6, PeakMarkColour, PeakMarkColour);
    }
}

QImage PassagePicture(const GaugingResult& g, const QStringList& title) {
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    {
        QImageCanvas canvas(image);
        DrawPassagePicture(canvas, g, title);
    }
    return image;
}

QImage TwoProbePicture(const GaugingResult& one, const QStringList& title1,
                       const GaugingResult& two, const QStringList& title2,
                       const QString& verdict) {
    QImage image(PictureWidth, 2 * PictureHeight + VerdictBandHeight, QImage::Format_RGB32);
    {
        QImageCanvas canvas(image);
        canvas.FillRect(0, 0, image.width(), image.height(), Rgb(255, 255, 255));
        canvas.Text(12, 2 * PictureHeight + 6, verdict, TextColour);
    }
    const QImage top = PassagePicture(one, title1), bottom = PassagePicture(two, title2);
    for (int y = 0; y < PictureHeight; ++y) {
        std::copy_n(reinterpret_cast<const QRgb*>(top.constScanLine(y)), PictureWidth,
                    reinterpret_cast<QRgb*>(image.scanLine(y)));
        std::copy_n(reinterpret_cast<const QRgb*>(bottom.constScanLine(y)), PictureWidth,
                    reinterpret_cast<QRgb*>(image.scanLine(PictureHeight + y)));
    }
    return image;
}

namespace {

void writePng(const QString& path, const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw FileError(QStringLiteral("Impossible d'\u00E9crire <") + path +
                        QStringLiteral("> : image non encod\u00E9e"));
    WriteFileAtomically(path, png);
}

} // namespace

void WriteSheetPicture(const QString& path, const GaugingResult& g, const QString& instrument) {
    writePng(path, PassagePicture(g, PictureTitle(g, instrument)));
}

void WriteTwoProbePicture(const QString& path, const GaugingResult& one, const QString& name1,
                          const GaugingResult& two, const QString& name2,
                          const QString& instrument) {
    QStringList title1 = PictureTitle(one, instrument), title2 = PictureTitle(two, instrument);
    const auto named = [](QString& head, const QString& probe) {
        head = head.isEmpty() ? probe : probe + QStringLiteral("  \u2013  ") + head;
    };
    named(title1[0], QStringLiteral("sonde 1 (") + name1 + QLatin1Char(')'));
    named(title2[0], QStringLiteral("sonde 2 (") + name2 + QLatin1Char(')'));
    writePng(path, TwoProbePicture(one, title1, two, title2,
                                   MixingText(CompareProbes(one, two), PcDecimalSign())));
}

} // namespace quovalis
