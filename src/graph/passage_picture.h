#pragma once

// The picture filed with a result sheet: the passage, its baseline, the mark, the end, the
// area shaded, the peak, and a title saying where, when and what discharge.
#include "graph/plot_canvas.h"
#include "processing/discharge.h"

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

// The readings drawn (referred to 25 °C when the analysis did so) and the frame that holds them.
PassageData PictureReadings(const PassageData& data, const SaltSettings& salt);
PictureFrame PictureFrameOf(const PassageData& drawn, int width, int height, int titleLines);
// Index in `drawn.tracing` of the passage's last reading.
int PictureEndIndex(const PassageData& drawn, const DischargeAnalysis& a);
// Station, date and instrument; the discharge line; the flags, when there are any.
QStringList PictureTitle(const PassageData& data, const DischargeAnalysis& a,
                         const SaltSettings& salt, const QString& instrument, const QString& unit,
                         bool timesOnly);

void DrawPassagePicture(PlotCanvas& canvas, const PassageData& data, const DischargeAnalysis& a,
                        const SaltSettings& salt, const QStringList& title, const QString& unit);
QImage PassagePicture(const PassageData& data, const DischargeAnalysis& a, const SaltSettings& salt,
                      const QStringList& title, const QString& unit);

} // namespace quovalis
