#include "app/program.h"

#include "acquisition/posix_ports.h"
#include "config/config_paths.h"
#include "config/parameter_file.h"
#include "ui/program_parameters.h"
#include "ui/controls.h"
#include "ui/desktop_platform.h"
#include "ui/folder_panel.h"
#include "ui/reading_presenter.h"
#include "ui/salt_gauging.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/plot_view.h"
#include "ui/state_views.h"

#include "graph/axis_autorange.h"

#include <QCoreApplication>

namespace quovalis {

Program::Program(Platform* platform)
    : ownPlatform_(platform ? nullptr : std::make_unique<DesktopPlatform>()),
      platformScope_(std::make_unique<PlatformScope>(platform ? *platform : *ownPlatform_)),
      linePort_(std::make_unique<PosixLinePort>()), charPort_(std::make_unique<PosixCharPort>()) {
    readingHandler = [this](ReadingContext& context) { ProcessReading(*this, context); };
    writeProgramParameters = [this] { WriteProgramParameters(*this); };
    saveWorkingFolder = [this] { SaveWorkingFolder(*this); };
    form1_ = std::make_unique<TForm1>(*this);
    form2_ = std::make_unique<TForm2>(*this);
}

Program::~Program() = default;

void Program::SetPorts(std::unique_ptr<LinePort> line, std::unique_ptr<CharPort> chars) {
    linePort_ = std::move(line);
    charPort_ = std::move(chars);
}

void Program::LogStatus(const QString& text) {
    f1_->Memo1->appendPlainText(text);
    if (f2_) f2_->Memo1->appendPlainText(text);
}

void Program::DispatchEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Program::RestartStatusLog(const QString& firstLine) {
    f1_->Memo1->clear();
    f2_->Memo1->clear();
    f2_->Memo1->appendPlainText(firstLine);
}

void Program::ShowGoCaption(const QString& caption) { quovalis::ShowGoCaption(*f1_, rt.status, caption); }
void Program::ShowLinesRead(int count) { f2_->Label_nlecture->setText(QString::number(count)); }
void Program::ShowInstrumentName(const QString& name) { f1_->ShowInstrumentName(name); }

void Program::PrepareRun() {
    f1_->SpeedButton_annuler_couleur->hide();
    f1_->SetShowHints(false);
}

void Program::HandOver(ReadingContext& context) {
    if (readingHandler) readingHandler(context);
}

// The discharge is judged with the graph: once per pass however many readings it took.
void Program::RedrawAfterReading() {
    if (plotHeld_) {
        plotStale_ = true;
        return;
    }
    RedrawPlot(*this);
    ShowDischargeLines(*this);
}

void Program::HoldDrawing() {
    plotHeld_ = true;
    f1_->Memo1->Hold();
    if (f2_) f2_->Memo1->Hold();
}

void Program::ReleaseDrawing() {
    plotHeld_ = false;
    f1_->Memo1->Release();
    if (f2_) f2_->Memo1->Release();
    if (plotStale_) {
        plotStale_ = false;
        RedrawPlot(*this);
        ShowDischargeLines(*this);
    }
}

void Program::PassEnded() {
    if (passEnded) passEnded();
}

void Program::SetDemo(bool on, bool fromMainWindow) {
    rt.options.demo = on;
    if (fromMainWindow) {
        if (f2_) f2_->CheckBox_demo->setChecked(on);
        f1_->ShowInstrumentName(
            on ? QStringLiteral("DEMO")
               : rt.table.ActiveFieldText(rt.settings.ActiveRow, QStringLiteral("multim\u00E8tre"), 1));
    } else {
        f1_->CheckBox_demo->setChecked(on);
    }
}

// Each shown value has one source: in demo mode the name stays "DEMO"; with readings in memory
// the axes the table gives widen again around what was read, and the graph is drawn on what
// the boxes say.
void Program::ApplyActiveInstrument() {
    quovalis::ApplyActiveInstrument(rt.table, rt.settings, rt.plot, *f1_);
    if (rt.options.demo) f1_->ShowInstrumentName(QStringLiteral("DEMO"));
    if (rt.store.SampleCount > 0) {
        ReadExtremes& ex = rt.extremes;
        AxisAutoRange(ex.highest1, ex.highest2, rt.plot.axis1, rt.plot.axis2, ex, *f1_);
        AxisAutoRange(ex.lowest1, ex.lowest2, rt.plot.axis1, rt.plot.axis2, ex, *f1_);
        if (f2_) RedrawPlot(*this);
    }
}

void Program::BuildPortConfig() {
    rt.PortConfigString = rt.table.ActiveFieldText(rt.settings.ActiveRow, QStringLiteral("COMx"), 1) +
                          QStringLiteral(": bauds=") +
                          rt.table.ActiveFieldText(rt.settings.ActiveRow, QStringLiteral("vitesse"), 1) +
                          QStringLiteral(" parity=N data=8 stop=1");
    f1_->Label_config->setText(rt.PortConfigString);
    f1_->Label_config->adjustSize();
    f1_->KeepTopBarInside();
    if (f2_) f2_->Label_config->setText(rt.PortConfigString);
}

void Program::Shutdown() {
    ui::Guarded([this] {
        SaveInstrumentTable(rt.table, InstrumentFilePath());
        ApplyActiveInstrument();
        if (writeProgramParameters) writeProgramParameters();
    });
}

QString Program::ParameterLine(int n) const { return ParameterFile(ParameterFilePath()).ReadParameterLine(n); }

void Program::ValidateFolderPanel() { SpeedButton_valider_repertoireClick(*this); }

LoadResult Program::LoadInstrumentsAtStart() {
    rt.table.InitInstrumentTable();
    return LoadInstrumentTable(rt.table, InstrumentFilePath(), /*ask=*/false);
}

} // namespace quovalis
