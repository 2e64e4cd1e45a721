/*
 * Applies the active instrument of the example table and checks where its cells end up: the
 * settings fields, the plot's styles and axes, and the texts handed to the view. A test overwrites
 * a few cells by column title, applies, then compares; colour cells are also converted on their
 * own. The recording view keeps the order of its calls, which tells how far an apply got before it
 * threw.
 */
#include "config/instrument_settings.h"
#include "decimal_sign.h"
#include "dialog_recorder.h"
#include "util/numparse.h"

#include <gtest/gtest.h>

using namespace quovalis;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Records what the main window is shown, in order.
struct RecordingView : InstrumentView {
    // One word is added per call, so comparing the whole list checks order, omissions and repeats
    // together.
    QStringList calls;
    QString name, name1, name2, max1, min1, grad1, label2, max2, min2, grad2, box2;
    Colour c1 = 0, c2 = 0, boxColour = 0;
    void ShowInstrumentName(const QString& n) override { calls << "name"; name = n; }
    void ShowQuantityNames(const QString& a, const QString& b) override { calls << "names"; name1 = a; name2 = b; }
    void ShowAxis1Max(const QString& t) override { calls << "max1"; max1 = t; }
    void ShowAxis1Min(const QString& t) override { calls << "min1"; min1 = t; }
    void ShowAxis1Graduation(const QString& t) override { calls << "grad1"; grad1 = t; }
    void ShowQuantityColours(Colour a, Colour b) override { calls << "colours"; c1 = a; c2 = b; }
    void ShowQuantity2Label(const QString& t) override { calls << "label2"; label2 = t; }
    void ShowAxis2(const QString& a, const QString& b, const QString& c) override {
        calls << "axis2"; max2 = a; min2 = b; grad2 = c;
    }
    void ShowQuantity2Box(Colour c, const QString& n) override { calls << "box2"; boxColour = c; box2 = n; }
};

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        table.InitInstrumentTable();
        table.FillExampleInstruments();
    }
    void apply() { ApplyActiveInstrument(table, settings, plot, view); }
    // The title must match in case: FindColumn answers -1 for an unknown one, and that would go
    // straight to SetCell as the column.
    void setCell(const char* title, int row, const char* text) { table.SetCell(table.FindColumn(u8(title)), row, u8(text)); }

    InstrumentTable table;
    InstrumentSettings settings;
    PlotSettings plot;
    RecordingView view;
};

TEST_F(Settings, ExampleInstrument) {
    apply();
    EXPECT_EQ(settings.ActiveRow, 1);
    EXPECT_EQ(settings.Name1, u8("conductivité"));
    EXPECT_EQ(settings.Unit1, u8("S/cm"));
    EXPECT_EQ(settings.Name2, u8("température"));
    EXPECT_EQ(settings.Unit2, u8("°C"));
    EXPECT_EQ(plot.style1.colour, Rgb(0, 100, 255));
    EXPECT_EQ(plot.style2.colour, Rgb(200, 0, 88));
    EXPECT_EQ(plot.style1.thickness, 7);
    EXPECT_EQ(plot.style2.thickness, 5);
    EXPECT_DOUBLE_EQ(plot.axis1.max, 750);
    EXPECT_DOUBLE_EQ(plot.axis1.min, 700);
    EXPECT_DOUBLE_EQ(plot.axis1.graduation, 50);
    EXPECT_DOUBLE_EQ(plot.axis2.max, 30);
    EXPECT_DOUBLE_EQ(plot.axis2.min, 10);
    EXPECT_DOUBLE_EQ(plot.axis2.graduation, 5);
    EXPECT_EQ(settings.Marker, u8("Cond"));
    EXPECT_TRUE(settings.MarkerExclusion.isEmpty());
    EXPECT_EQ(settings.Separator1, QLatin1Char(' '));
    EXPECT_EQ(settings.Separator2, QLatin1Char(' '));
    EXPECT_EQ(settings.Occurrence1, 2);
    EXPECT_EQ(settings.Occurrence2, 4);
    EXPECT_EQ(settings.TimeMarkChar, QLatin1Char(':'));
    EXPECT_EQ(settings.TimeMarkCount, 1);

    // The conversion error test relies on this order: the first axis limit comes right after the
    // two names.
    EXPECT_EQ(view.calls, (QStringList{"name", "names", "max1", "min1", "grad1", "colours", "label2", "axis2", "box2"}));
    EXPECT_EQ(view.name, u8("WTW3430"));
    EXPECT_EQ(view.max1, u8("750"));
    EXPECT_EQ(view.label2, u8("température"));
    EXPECT_EQ(view.box2, u8("température"));
    EXPECT_EQ(view.boxColour, Rgb(200, 0, 88));
}

// The text before "-{" becomes the name or marker, the text inside the braces the unit or
// exclusion. The label of quantity 2 keeps the cell as typed, braces included.
TEST_F(Settings, BracedUnitsAndMarkerExclusion) {
    setCell("grandeur", 1, "Conductivité-{µS/cm}");
    setCell("grandeur", 2, "Température-{°F}");
    setCell("repère", 1, "Cond-{pH/Cond}");
    apply();
    EXPECT_EQ(settings.Name1, u8("Conductivité"));
    EXPECT_EQ(settings.Unit1, u8("µS/cm"));
    EXPECT_EQ(settings.Unit2, u8("°F"));
    EXPECT_EQ(view.label2, u8("Température-{°F}"));
    EXPECT_EQ(settings.Marker, u8("Cond"));
    EXPECT_EQ(settings.MarkerExclusion, u8("pH/Cond"));
}

// In the example a plain "température" in row 2 gets °C. With the names swapped between the rows
// neither default applies.
TEST_F(Settings, DefaultUnitsOnlyForTheirOwnQuantity) {
    setCell("grandeur", 1, "température");
    setCell("grandeur", 2, "conductivité");
    apply();
    EXPECT_TRUE(settings.Unit1.isEmpty());
    EXPECT_TRUE(settings.Unit2.isEmpty());
}

TEST_F(Settings, ColourCellsKeepLowBits) {
    // Each component keeps its low eight bits, so 300 becomes 300 - 256 = 44. Missing components
    // and letters read 0. In "0,,100" the empty field is skipped, which makes 100 the second
    // component and not the third.
    const struct {
        const char* cell;
        Colour expected;
    } cases[] = {{"300, 20", Rgb(44, 20, 0)}, {"", Rgb(0, 0, 0)}, {"0,,100", Rgb(0, 100, 0)}, {"a,5,6", Rgb(0, 5, 6)}};
    for (const auto& c : cases) EXPECT_EQ(ColourFromCell(u8(c.cell)), c.expected) << c.cell;
}

TEST_F(Settings, ActiveInstrumentIsTheFirstExactX) {
    setCell("actif", 1, " ");
    setCell("actif", 3, "X");
    setCell("actif", 5, " x ");
    setCell("actif", 7, "x");
    setCell("multimètre", 5, "Third");
    apply();
    EXPECT_EQ(settings.ActiveRow, 5);
    EXPECT_EQ(view.name, u8("Third"));

    setCell("actif", 5, " ");
    setCell("actif", 7, " ");
    // Row 3 is not one that apply chose before, so finding it again shows that the value was kept,
    // not recomputed.
    settings.ActiveRow = 3;
    apply(); // nothing marked: the previous instrument stays
    EXPECT_EQ(settings.ActiveRow, 3);
}

TEST_F(Settings, SeparatorsAndTimeMark) {
    // Whole words are recognised first: "tabulation" gives a tab, "espace" or an empty cell a
    // space. Otherwise the first character counts, hence 't' for "tab" and 'E' for "Espace".
    const struct {
        const char* cell;
        QChar expected;
    } cases[] = {{"#", QLatin1Char('#')}, {"tab", QLatin1Char('t')}, {"tabulation", QChar(9)},
                 {"", QLatin1Char(' ')}, {"espace", QLatin1Char(' ')}, {"Espace", QLatin1Char('E')}};
    for (const auto& c : cases) {
        setCell("séparateur", 1, c.cell);
        setCell("séparateur", 2, c.cell);
        apply();
        EXPECT_EQ(settings.Separator1, c.expected) << c.cell;
        EXPECT_EQ(settings.Separator2, c.expected) << c.cell;
    }
    // The count follows the length of the cell: ":" gives 1 and "::" gives 2. An empty cell stands
    // for two colons.
    setCell("rep hms", 1, "");
    apply();
    EXPECT_EQ(settings.TimeMarkChar, QLatin1Char(':'));
    EXPECT_EQ(settings.TimeMarkCount, 2);
    setCell("rep hms", 1, "::");
    setCell("rep hms", 2, "/");
    apply();
    EXPECT_EQ(settings.TimeMarkChar, QLatin1Char(':'));
    EXPECT_EQ(settings.TimeMarkCount, 2);
}

TEST_F(Settings, AxisOneShowsCleanedLimitsAndRawGraduation) {
    setCell("max", 1, "1 200 µS");
    setCell("graduation", 1, "50 µS");
    apply();
    EXPECT_DOUBLE_EQ(plot.axis1.max, 1200);
    EXPECT_EQ(view.max1, u8("1200"));
    EXPECT_DOUBLE_EQ(plot.axis1.graduation, 50);
    EXPECT_EQ(view.grad1, u8("50 µS"));
}

TEST_F(Settings, ConversionErrorStopsAtItsStep) {
    DecimalSignScope sign{QLatin1Char(',')};
    setCell("max", 1, "1,2,3");
    setCell("occurence", 1, "7");
    // 99 is neither the cell's 7 nor the example's 2, so it can remain only if the occurrence step
    // did not run.
    settings.Occurrence1 = 99;
    try {
        apply();
        FAIL() << "no error";
    } catch (const NumberConversionError& e) {
        EXPECT_EQ(e.message(), u8("'1,2,3' n'est pas une valeur en virgule flottante correcte"));
    }
    EXPECT_EQ(view.calls, (QStringList{"name", "names"}));
    EXPECT_EQ(settings.Name1, u8("conductivité")); // set before the failing step
    EXPECT_EQ(settings.Occurrence1, 99);         // not reached

    // The maximum is valid again, so this apply gets past it and fails at the occurrence, which
    // must be a whole number.
    setCell("max", 1, "750");
    setCell("occurence", 1, "2.5");
    EXPECT_THROW(apply(), NumberConversionError);
}

TEST_F(Settings, EmptyNumberCellsReadZero) {
    setCell("max", 2, " ");
    setCell("occurence", 2, "");
    apply();
    EXPECT_DOUBLE_EQ(plot.axis2.max, 0);
    EXPECT_EQ(settings.Occurrence2, 0);
}

} // namespace
