#include "ui/program_parameters.h"

#include "app/program.h"
#include "config/config_paths.h"
#include "config/parameter_file.h"
#include "config/parameter_options.h"
#include "ui/display_modes.h"
#include "output/folder_paths.h"
#include "ui/folder_panel.h"
#include "ui/run_commands.h"
#include "ui/salt_gauging.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/state_views.h"
#include "util/dialogs.h"
#include "util/numparse.h"

#include <QFileInfo>

namespace quovalis {
namespace {

ParameterFile file() { return ParameterFile(ParameterFilePath()); }

// A settings write that fails is said, as the instrument file's is.
void write(const QList<std::pair<int, QString>>& lines) {
    ParameterFile f = file();
    if (!f.WriteParameterLines(lines)) ShowMessage(f.WriteError());
}

} // namespace

void SaveWorkingFolder(Program& program) { write({{1, FolderLineText(program.rt.WorkingFolder)}}); }

void RestoreWorkingFolder(Program& program) {
    TForm1& f1 = program.Form1();
    Runtime& rt = program.rt;
    rt.WorkingFolder = AddTrailingBackslash(FolderFromLine(file().ReadParameterLine(1)));
    f1.Edit_repertoire->setText(rt.WorkingFolder);
    if (rt.WorkingFolder.isEmpty() || !QFileInfo(rt.WorkingFolder).isDir()) {
        if (!FolderPanelOpen(program)) ToggleFolderPanel(program);
        rt.WorkingFolder = f1.Edit_repertoire->text();
        SaveWorkingFolder(program);
    }
    rt.WorkingFolder = AddTrailingBackslash(rt.WorkingFolder);
    f1.Edit_repertoire->setText(rt.WorkingFolder);
    f1.Edit_repertoire->setToolTip(QStringLiteral("   ") + rt.WorkingFolder + QStringLiteral("    "));
}

void ReadProgramParameters(Program& program) {
    TForm1& f1 = program.Form1();
    TForm2& f2 = program.Form2();
    Options& o = program.rt.options;
    const QStringList lines = file().ReadAllLines();
    RestoreWorkingFolder(program);
    LoadSaltSettings(program); // a file of its own: a faulty option line must not skip it
    const auto show = [&] {
        ShowMainWindowOptions(f1, o);
        f1.CheckBox_demoClick();
        ShowParametersOptions(f2, o);
        // The colours read so far are those the contrast cycle comes back to.
        f1.SavedWindowColour = o.windowColour;
        f1.SavedBackground = o.plotBackground;
    };
    const auto named = [](const NumberConversionError& e) {
        return NumberConversionError(QStringLiteral("<") + ParameterFilePath() + QStringLiteral("> ") + e.message());
    };
    try {
        ReadOptionLines(lines, o, f1.ButtonFaceColour());
    } catch (const NumberConversionError& e) {
        show(); // what was read before the faulty line stands
        throw named(e);
    } catch (...) {
        show();
        throw;
    }
    show();
    program.rt.tracer.AreaFactor = TextToReal(CleanNumberText(o.areaFactorText));
    if (o.demo) f1.ShowInstrumentName(QStringLiteral("DEMO"));
    try {
        ApplyAutoSaveInterval(program);
    } catch (const NumberConversionError& e) {
        throw named(NumberConversionError(QStringLiteral("ligne 9 : ") + e.message()));
    }
}

void WriteProgramParameters(Program& program) {
    QList<std::pair<int, QString>> lines{{1, FolderLineText(program.rt.WorkingFolder)}};
    lines += OptionLines(program.rt.options);
    write(lines);
    SaveSaltSettings(program);
}

} // namespace quovalis
