/*
 * Changes the colours of the window and the plot. A new colour goes into the session's options or
 * plot settings first, and the plot is redrawn at the end so that it picks them up. The contrast
 * modes replace the user's colours for a time; the Saved... members of Form1 are read here but not
 * written, so mode 0 can bring the user's set back.
 */
#include "ui/display_modes.h"

#include "ui/main_windows.h"
#include "config/parameter_options.h"
#include "ui/plot_view.h"
#include "ui/colour_dialog.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/dialogs.h"
#include "util/textfields.h"

namespace quovalis {
namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);

} // namespace

void ContrastStep(MainWindows& windows) {
    TForm1& f = windows.Form1();
    // Worked on as a copy and handed back whole through SetPlotSettings, so the fields not touched
    // here keep their values.
    PlotSettings plot = windows.State().plot;
    // The modes turn in a ring: 0 (the user's colours) leads to 1 (black on white), 1 to 2 (white
    // on black), and (2 + 1) % 3 = 0 closes it.
    const int mode = (windows.State().options.contrastMode + 1) % 3;
    Colour window = f.SavedWindowColour;
    Colour background = kBlack;
    switch (mode) {
    case 0:
        background = f.SavedBackground;
        plot.style1.colour = f.SavedColour1;
        plot.style2.colour = f.SavedColour2;
        break;
    case 1:
        background = kWhite;
        plot.style1.colour = plot.style2.colour = kBlack;
        window = kWhite;
        break;
    default:
        plot.style1.colour = plot.style2.colour = kWhite;
        window = kBlack;
        break;
    }
    windows.Session().ChangeOptions([&](Options& o) {
        o.contrastMode = mode;
        o.plotBackground = background;
    });
    windows.Session().SetPlotSettings(plot);
    f.SetWindowColour(window);
    const Colour c1 = plot.style1.colour;
    for (QWidget* w : std::initializer_list<QWidget*>{f.Label_grand1, f.Label_grandeur1, f.Label_val_grand1, f.Label_zero,
                                                      f.Label_surface, f.CheckBox_af_integrale, f.Label_multiple_initial,
                                                      f.Label_multiple_courant, f.Label15, f.Label7})
        ui::SetFontColour(w, c1);
    for (QWidget* w : std::initializer_list<QWidget*>{f.Label_grand2, f.Label_grandeur2, f.Label_val_grand2})
        ui::SetFontColour(w, plot.style2.colour);
    // Label15 stands in this list as well as in the one for quantity 1, so this later pass decides
    // its colour: black in mode 0, c1 otherwise. In mode 0 the red and the green must follow the
    // loop, which would paint them black.
    const std::initializer_list<QWidget*> frame{f.Label_n,   f.Label16,         f.CheckBox_date_heure, f.Label20,
                                                f.Label2,    f.Label17,         f.Label_graduation_y1, f.CheckBox_y2,
                                                f.Label_config, f.Label_heure,  f.Label19,             f.Label11,
                                                f.Label15,   f.Label10,         f.Label12,             f.Label_tracage,
                                                f.CheckBox_demo, f.Label_multimetre, f.Label_touche_start,
                                                f.Label_touche_stop};
    if (windows.State().options.contrastMode == 0) {
        for (QWidget* w : frame) ui::SetFontColour(w, kBlack);
        ui::SetFontColour(f.CheckBox_y2, Rgb(255, 0, 0));
        ui::SetFontColour(f.Label_multimetre, Rgb(0, 128, 0));
        ui::SetBackground(f.Panel_question, f.MessagePanelNormalColour);
    } else {
        for (QWidget* w : frame) ui::SetFontColour(w, c1);
        ui::SetBackground(f.Panel_question, windows.State().options.plotBackground);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{f.Label_y1_max_lu, f.Label_y1_min_lu, f.Label_mess})
        ui::SetFontColour(w, c1);
    RedrawPlot(windows);
}

void FormDblClick(MainWindows& windows) {
    if (windows.State().store.SampleCount != 0) return;
    TForm1& f = windows.Form1();
    if (const auto chosen = ChooseColour(windows.State().options.windowColour)) {
        f.SetWindowColour(*chosen);
        f.SpeedButton_annuler_couleur->show();
    }
}

void ImageADblClick(MainWindows& windows) {
    TForm1& f = windows.Form1();
    // Before the first reading the dialog starts from the background in force. Later it starts
    // from the last colour picked here, even if a contrast mode has changed the plot since.
    if (windows.State().store.SampleCount == 0) f.LastDialogColour = windows.State().options.plotBackground;
    if (const auto chosen = ChooseColour(f.LastDialogColour)) {
        f.LastDialogColour = *chosen;
        windows.Session().ChangeOptions([&](Options& o) { o.plotBackground = *chosen; });
        f.SpeedButton_annuler_couleur->show();
        RedrawPlot(windows);
    }
}

void SpeedButton_annuler_couleurClick(MainWindows& windows) {
    if (!AskYesNo(QStringLiteral("annuler les couleurs ?"))) return;
    TForm1& f = windows.Form1();
    f.SetWindowColour(ReadStoredColour(f.ButtonFaceColour(), windows.ParameterLine(4)));
    const Colour background = ReadStoredColour(kWhite, windows.ParameterLine(5));
    windows.Session().ChangeOptions([&](Options& o) { o.plotBackground = background; });
    RedrawPlot(windows);
}

} // namespace quovalis
