#pragma once

// The picture filed with a result sheet: the passage, its background (flat or sloped), the
// mark, the end, the area shaded, the peak, and a title saying where, when and what discharge.
#include "gauging/gauging.h"
#include "graph/plot_canvas.h"

#include <QImage>
#include <QStringList>

namespace quovalis {

constexpr int PictureWidth = 900, PictureHeight = 560;
constexpr Colour PictureCurveColour = Rgb(0, 0, 160);
constexpr Colour PictureBaselineColour = Rgb(0, 150, 0);
constexpr Colour PictureMarkColour = Rgb(230, 120, 0);
constexpr Colour PictureEndColour = Rgb(110, 110, 110);
constexpr Colour PictureAreaColour = Rgb(160, 250, 245);

// Where the picture puts things: seconds and values to pixels.
struct PictureFrame {
    int left = 0, top = 0, right = 0, bottom = 0; // the plot's box, right and bottom excluded
    double firstSecond = 0, lastSecond = 1;
    double lowValue = 0, highValue = 1;
    int X(double seconds) const;
    int Y(double value) const;
};

// The readings drawn: from the baseline's first to a while past the end (what was cut must
// show), within their stretch.
std::pair<int, int> PictureReadings(const GaugingResult& g);
PictureFrame PictureFrameOf(const GaugingResult& g, int width, int height, int titleLines);
// Station, date and instrument; the discharge line; the flags, when there are any.
QStringList PictureTitle(const GaugingResult& g, const QString& instrument);

void DrawPassagePicture(PlotCanvas& canvas, const GaugingResult& g, const QStringList& title);
QImage PassagePicture(const GaugingResult& g, const QStringList& title);
// Two probes of one slug: each probe's picture as one probe's sheet has it, probe 1 above,
// and a band below with the verdict on the mixing.
constexpr int VerdictBandHeight = 30;
QImage TwoProbePicture(const GaugingResult& one, const QStringList& title1,
                       const GaugingResult& two, const QStringList& title2, const QString& verdict);

// The pictures filed beside a sheet, atomically; FileError names the file and the reason.
void WriteSheetPicture(const QString& path, const GaugingResult& g, const QString& instrument);
// Both probes' pictures, each titled with its file's name, and the verdict.
void WriteTwoProbePicture(const QString& path, const GaugingResult& one, const QString& name1,
                          const GaugingResult& two, const QString& name2,
                          const QString& instrument);

} // namespace quovalis
