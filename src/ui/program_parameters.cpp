#include "ui/program_parameters.h"

#include "app/program.h"
#include "config/config_paths.h"
#include "config/parameter_file.h"
#include "ui/display_modes.h"
#include "output/folder_paths.h"
#include "ui/folder_panel.h"
#include "ui/run_commands.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/numparse.h"

#include <QFileInfo>

namespace quovalis {
namespace {

ParameterFile file() { return ParameterFile(ParameterFilePath()); }

} // namespace

void SaveWorkingFolder(Program& program) { file().WriteParameterLine(1, FolderLineText(program.rt.WorkingFolder)); }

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
    const ParameterFile p = file();
    RestoreWorkingFolder(program);

    f1.CheckBox_demo->setChecked(TextIsTrue(p.ReadParameterLine(2)));
    f1.CheckBox_demoClick();
    f2.RadioGroup_souris->SetItemIndex(TextToInteger(p.ReadParameterLine(3)));
    const Colour window = ReadStoredColour(f1.ButtonFaceColour(), p.ReadParameterLine(4));
    ui::SetBackground(&f1, window);
    f1.SavedWindowColour = window;
    f1.PlotBackground = f1.SavedBackground = ReadStoredColour(Rgb(255, 255, 255), p.ReadParameterLine(5));
    f2.CheckBox_demo_rapide->setChecked(TextIsTrue(p.ReadParameterLine(6)));
    f2.RadioGroup_signe_decimal->SetItemIndex(TextToInteger(p.ReadParameterLine(7)));
    f2.CheckBox_sauve_auto->setChecked(TextIsTrue(p.ReadParameterLine(8)));
    f2.Edit_sos_mn->setText(p.ReadParameterLine(9));
    f2.Edit_timeouts->setText(p.ReadParameterLine(10));
    program.rt.readMode = TextToInteger(p.ReadParameterLine(11)) == 1 ? ReadMode::LineAndCsv : ReadMode::CharByChar;
    f1.Edit_Prefixe->setText(p.ReadParameterLineOr(12, QStringLiteral("vorel-1")));
    f1.FullWidth = TextIsTrue(p.ReadParameterLineOr(13, QStringLiteral("false")));
    f2.CheckBox_DTR->setChecked(TextIsTrue(p.ReadParameterLine(14)));
    f2.CheckBox_RTS->setChecked(TextIsTrue(p.ReadParameterLine(15)));
    f2.CheckBox_lecture_sans_traitement->setChecked(TextIsTrue(p.ReadParameterLine(16)));
    f2.Edit_nom_blocnote->setText(p.ReadParameterLine(17));
    f1.ContrastMode = 0;
    f2.CheckBox_save_sans_confirmation->setChecked(TextIsTrue(p.ReadParameterLineOr(19, QStringLiteral("true"))));
    f2.Edit_nb_decimale_1->setText(p.ReadParameterLineOr(20, QStringLiteral("4")));
    f2.Edit_start_inject->setText(p.ReadParameterLineOr(21, QStringLiteral("sel vers\u00E9 !")));
    f2.Edit_facteur->setText(p.ReadParameterLineOr(22, QStringLiteral("1.0001")));

    if (program.rt.readMode == ReadMode::CharByChar) f2.RadioButton_car_par_car->setChecked(true);
    else f2.RadioButton_par_chaine_CSV->setChecked(true);
    f2.ReadModeClick();
    program.rt.tracer.AreaFactor = TextToReal(CleanNumberText(f2.Edit_facteur->text()));
    if (program.rt.demo) f1.Label_multimetre->setText(QStringLiteral("DEMO"));
    ApplyAutoSaveInterval(program);
}

void WriteProgramParameters(Program& program) {
    TForm1& f1 = program.Form1();
    TForm2& f2 = program.Form2();
    QList<std::pair<int, QString>> lines{
        {1, FolderLineText(program.rt.WorkingFolder)},
        {2, BoolText(f1.CheckBox_demo->isChecked())},
        {3, QString::number(f2.RadioGroup_souris->ItemIndex())},
    };
    if (f1.ContrastMode == 0) {
        lines.push_back({4, ColourText(ui::Background(&f1))});
        lines.push_back({5, ColourText(f1.PlotBackground)});
    }
    lines += QList<std::pair<int, QString>>{
        {6, BoolText(f2.CheckBox_demo_rapide->isChecked())},
        {7, QString::number(f2.RadioGroup_signe_decimal->ItemIndex())},
        {8, BoolText(f2.CheckBox_sauve_auto->isChecked())},
        {9, f2.Edit_sos_mn->text()},
        {10, f2.Edit_timeouts->text()},
        {11, QString::number(static_cast<int>(program.rt.readMode))},
        {12, f1.Edit_Prefixe->text()},
        {13, BoolText(f1.FullWidth)},
        {14, BoolText(f2.CheckBox_DTR->isChecked())},
        {15, BoolText(f2.CheckBox_RTS->isChecked())},
        {16, BoolText(f2.CheckBox_lecture_sans_traitement->isChecked())},
        {17, f2.Edit_nom_blocnote->text()},
        {18, QString::number(f1.ContrastMode)},
        {19, BoolText(f2.CheckBox_save_sans_confirmation->isChecked())},
        {20, f2.Edit_nb_decimale_1->text()},
        {21, f2.Edit_start_inject->text()},
        {22, f2.Edit_facteur->text()},
    };
    file().WriteParameterLines(lines);
}

} // namespace quovalis
