#include "ui/run_reset.h"

#include "app/program.h"
#include "ui/measurement_saver.h"
#include "ui/form1.h"
#include "processing/discharge.h"
#include "util/numparse.h"

#include <QColorDialog>

namespace quovalis {

namespace {

// The colour dialog's custom colours, as "ColorX=BBGGRR".
void registerCustomColours() {
    static const char* const entries[] = {"D0E8E8", "D7FFD7", "FF0000", "00FF00", "0000FF",
                                          "E8D0E8", "E8E8D0", "FFD7D7", "D7D7FF"};
    int i = 0;
    for (const char* bgr : entries) {
        const uint v = QByteArray(bgr).toUInt(nullptr, 16);
        QColorDialog::setCustomColor(i++, QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
    }
}

} // namespace

void TestReset(Program& program) {
    Runtime& rt = program.rt;
    TForm1& f = program.Form1();

    rt.store.SampleCount = 0;
    rt.LinesRead = 0;
    rt.acquisition.DemoCounter = 0;
    rt.store.TracingStartIndex = NoTracingMark;

    rt.plot.axis1.max = TextToReal(f.Edit_max_y1->text());
    rt.plot.axis1.min = TextToReal(f.Edit_min_y1->text());
    rt.plot.axis2.max = TextToReal(f.Edit_max_y2->text());
    rt.plot.axis2.min = TextToReal(f.Edit_min_y2->text());

    // Until a folder is known the box keeps its "répertoire" placeholder.
    f.Edit_repertoire->setText(rt.WorkingFolder);
    f.Edit_repertoire->setToolTip(QStringLiteral("   ") + f.Edit_repertoire->text() + QStringLiteral("    "));

    rt.extremes = ReadExtremes{};
    rt.plot.axis1.graduation = 100;

    f.Memo1->clear();
    ClearMeasurementLines(program);

    rt.acquisition.StopRequested = false;
    rt.displayFirst = 0;
    rt.displayLast = 0;
    rt.settings.ActiveRow = 1;

    f.ImageA->bitmap.fill(ui::ToQColor(program.rt.options.plotBackground));
    f.ImageA->update();

    f.MessagePanelNormalColour = Rgb(85, 240, 182);
    ui::SetBackground(f.Panel_question, f.MessagePanelNormalColour);

    rt.table.TableModified = false;
    rt.LastSavedCount = 0;
    rt.StoreFullReported = false;

    f.LayOutGraphAndLog();

    rt.tracer.Baseline = 0;
    rt.tracer.Area = 0;
    rt.passage.Clear();
    rt.reopened = ReopenedTest{};
    f.Panel_relire->hide();
    f.ShowDischarge(rt.salt.Active());
    if (rt.salt.Active()) {
        f.Label_debit->setText(DischargeWaitingLine());
        f.Label_alertes->clear();
    }

    registerCustomColours();

    rt.AutoSaveInProgress = false;
    f.SavedWindowColour = program.rt.options.windowColour;
}

} // namespace quovalis
