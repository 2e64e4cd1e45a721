#pragma once

#include "config/instrument_table.h"
#include "config/plot_types.h"

#include <QChar>
#include <QString>

#include <utility>

namespace quovalis {

struct InstrumentSettings {
    int ActiveRow = 1;
    QString Name1, Name2;
    QString Unit1, Unit2;
    QString Marker;
    QString MarkerExclusion;
    QChar Separator1 = QLatin1Char(' ');
    QChar Separator2 = QLatin1Char(' ');
    int Occurrence1 = 0;
    int Occurrence2 = 0;
    QChar TimeMarkChar = QLatin1Char(':');
    int TimeMarkCount = 2;
};

// What applying an instrument shows on the main window, in the order it is shown.
class InstrumentView {
  public:
    virtual ~InstrumentView() = default;
    virtual void ShowInstrumentName(const QString& name) = 0;
    virtual void ShowQuantityNames(const QString& name1, const QString& name2) = 0;
    virtual void ShowAxis1Max(const QString& text) = 0;
    virtual void ShowAxis1Min(const QString& text) = 0;
    virtual void ShowAxis1Graduation(const QString& text) = 0;
    virtual void ShowQuantityColours(Colour colour1, Colour colour2) = 0;
    virtual void ShowQuantity2Label(const QString& grandeurCell) = 0;
    virtual void ShowAxis2(const QString& max, const QString& min, const QString& graduation) = 0;
    virtual void ShowQuantity2Box(Colour colour2, const QString& name2) = 0;
};

// Applying an instrument with no window to show it (tools, fuzzing, benchmarks).
class NoInstrumentView : public InstrumentView {
  public:
    void ShowInstrumentName(const QString&) override {}
    void ShowQuantityNames(const QString&, const QString&) override {}
    void ShowAxis1Max(const QString&) override {}
    void ShowAxis1Min(const QString&) override {}
    void ShowAxis1Graduation(const QString&) override {}
    void ShowQuantityColours(Colour, Colour) override {}
    void ShowQuantity2Label(const QString&) override {}
    void ShowAxis2(const QString&, const QString&, const QString&) override {}
    void ShowQuantity2Box(Colour, const QString&) override {}
};

// The values applying an instrument writes besides the settings record.
struct PlotSettings {
    AxisRange axis1;
    AxisRange axis2;
    PlotStyle style1;
    PlotStyle style2;
};

// "Conductivité-{S/cm}" gives ("Conductivité", "S/cm").
std::pair<QString, QString> SplitNameAndBraced(const QString& text);

// A "couleur" cell: three comma-separated components, each kept to its low 8 bits.
Colour ColourFromCell(const QString& cell);

// Interprets the active instrument's rows. A number cell that is not a number raises
// NumberConversionError at its step; what came before stays applied.
void ApplyActiveInstrument(const InstrumentTable& table, InstrumentSettings& settings, PlotSettings& plot,
                           InstrumentView& view);

} // namespace quovalis
