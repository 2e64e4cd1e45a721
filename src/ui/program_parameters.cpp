/*
 * Loads the program parameter file into the session and the controls of both windows, and writes
 * it back. Reading takes the working folder first, then the salt settings, then the option lines,
 * and last what is derived from the options: area factor, instrument name and automatic save
 * interval. Both windows must be registered before a read. Number errors in the option lines or
 * the interval are thrown on to the caller with the file's path added.
 */
#include "ui/program_parameters.h"

#include "ui/main_windows.h"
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

void SaveWorkingFolder(MainWindows& windows) { write({{1, FolderLineText(windows.State().WorkingFolder)}}); }

void RestoreWorkingFolder(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    RunSession& session = windows.Session();
    const Runtime& rt = windows.State();
    session.SetWorkingFolder(AddTrailingBackslash(FolderFromLine(file().ReadParameterLine(1))));
    f1.Edit_repertoire->setText(rt.WorkingFolder);
    if (rt.WorkingFolder.isEmpty() || !QFileInfo(rt.WorkingFolder).isDir()) {
        // The call toggles, so a panel already open must be left alone or it would close.
        if (!FolderPanelOpen(windows)) ToggleFolderPanel(windows);
        session.SetWorkingFolder(f1.Edit_repertoire->text());
        SaveWorkingFolder(windows);
    }
    // The text from the box may lack the trailing backslash, so it is added again before the box
    // and its tooltip are filled.
    session.SetWorkingFolder(AddTrailingBackslash(rt.WorkingFolder));
    f1.Edit_repertoire->setText(rt.WorkingFolder);
    f1.Edit_repertoire->setToolTip(QStringLiteral("   ") + rt.WorkingFolder + QStringLiteral("    "));
}

void ReadProgramParameters(MainWindows& windows) {
    TForm1& f1 = windows.Form1();
    TForm2& f2 = windows.Form2();
    RunSession& session = windows.Session();
    // A reference, not a copy: show and the steps after the read depend on seeing the options as
    // they have become.
    const Options& o = windows.State().options;
    const QStringList lines = file().ReadAllLines();
    RestoreWorkingFolder(windows);
    LoadSaltSettings(windows); // a file of its own: a faulty option line must not skip it
    // Fills both windows from the options. It runs on success and on failure alike, so the
    // controls match what the session holds even when the read stops halfway.
    const auto show = [&] {
        ShowMainWindowOptions(f1, o);
        f1.CheckBox_demoClick();
        session.ChangeOptions([&](Options& shown) { ShowParametersOptions(f2, shown); });
        // The colours read so far are those the contrast cycle comes back to.
        f1.SavedWindowColour = o.windowColour;
        f1.SavedBackground = o.plotBackground;
    };
    // Puts the file's path in front of the message, so that the operator knows which file to
    // correct.
    const auto named = [](const NumberConversionError& e) {
        return NumberConversionError(QStringLiteral("<") + ParameterFilePath() + QStringLiteral("> ") + e.message());
    };
    try {
        session.ChangeOptions([&](Options& read) { ReadOptionLines(lines, read, f1.ButtonFaceColour()); });
    } catch (const NumberConversionError& e) {
        show(); // what was read before the faulty line stands
        throw named(e);
    } catch (...) {
        // Other exceptions also leave the controls filled, but go on unchanged.
        show();
        throw;
    }
    show();
    session.SetAreaFactor(TextToReal(CleanNumberText(o.areaFactorText)));
    // Done after the options are read, since the demo option decides whether the name is replaced.
    if (o.demo) session.SetInstrumentName(QStringLiteral("DEMO"));
    try {
        ApplyAutoSaveInterval(windows);
    } catch (const NumberConversionError& e) {
        // The line number is added here and the path by named, giving "<path> ligne 9 : " and then
        // the message.
        throw named(NumberConversionError(QStringLiteral("ligne 9 : ") + e.message()));
    }
}

void WriteProgramParameters(MainWindows& windows) {
    // The folder line and the options go out in a single write, so one failure gives one message.
    QList<std::pair<int, QString>> lines{{1, FolderLineText(windows.State().WorkingFolder)}};
    lines += OptionLines(windows.State().options);
    write(lines);
    windows.Session().SaveSaltSettings();
}

} // namespace quovalis
