#include "acquisition/acquisition_loop.h"

#include "acquisition/decoder.h"
#include "acquisition/demo_source.h"
#include "app/program.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/cp1252.h"
#include "util/dialogs.h"
#include "util/numparse.h"
#include "util/textfields.h"
#include "util/timing.h"

#include <QCoreApplication>

#include <cmath>

namespace quovalis {
namespace {

const QChar kMicroAsSent(0x00E6); // byte 230 as Windows-1252 decodes it
const QChar kMicro(0x00B5);

void dispatchAndRest() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    SleepMs(10);
}

void handOver(Program& program, ReadingContext& context) {
    if (program.readingHandler) program.readingHandler(context);
}

void applyDemoOverride(Program& program) {
    InstrumentSettings& s = program.rt.settings;
    program.Form1().ShowInstrumentName(QStringLiteral("DEMO"));
    s.Name1 = QStringLiteral("conductivit\u00E9");
    s.Marker = QStringLiteral("Cond");
    s.MarkerExclusion.clear();
    s.Occurrence1 = 2;
    s.TimeMarkCount = 2;
    s.Name2 = QStringLiteral("temp\u00E9rature");
    s.Occurrence2 = 4;
}

void updateCountdown(Program& program) {
    Runtime& rt = program.rt;
    TForm1& f1 = program.Form1();
    rt.acquisition.CurrentTime = TimeOfDay();
    // In whole milliseconds, so that exactly 5 s still counts as "at most 5 s".
    const long long elapsedMs =
        std::llround((rt.acquisition.CurrentTime - rt.acquisition.StartTime) * kSecondsPerDay * 1000.0);
    if (elapsedMs <= 5000) {
        const long long left = (6000 - elapsedMs) / 1000;
        f1.ShowGoCaption(TimeText(static_cast<double>(left) * OneSecond));
    } else if (rt.status.goCaption != rt.options.startText) {
        f1.ShowGoCaption(rt.options.startText);
    }
}

// One character pass; false when the loop must end at once (CSV text met).
bool characterPass(Program& program, ReadingContext& ctx) {
    Runtime& rt = program.rt;
    TForm2& f2 = program.Form2();
    dispatchAndRest();

    if (rt.options.demo) {
        ctx.RawText = MakeDemoLine(rt.acquisition, rt.store.TracingStartIndex, rt.options.decimalsText,
                                   rt.processing.InitialPrefix);
        if (!rt.options.demoFast) {
            WaitDispatching(program, 960);
            if (rt.acquisition.StopRequested) return true;
        }
    } else {
        const Burst burst = ReadBurst(program.charPort());
        if (const auto fault = program.charPort().TakeFault()) program.LogStatus(*fault);
        ctx.RawText = burst.text;
        if (burst.count > 0) {
            ++rt.LinesRead;
            if (rt.store.SampleCount > 0 && rt.store.SampleCount % 100 == 0) {
                program.Form1().Memo1->clear();
                f2.Memo1->clear();
                f2.Memo1->appendPlainText(QStringLiteral(" lignes brutes r\u00E9cup\u00E9r\u00E9es sur la liaison RS232"));
            }
            program.LogStatus(QString::number(burst.count) + QStringLiteral(" caract\u00E8res "));
            ReplaceCharW(QChar(13), QLatin1Char('|'), ctx.RawText);
            ReplaceCharW(QChar(10), QLatin1Char(' '), ctx.RawText);
            ReplaceCharW(kMicroAsSent, kMicro, ctx.RawText);
            ctx.RawText = KeepCharsFromW(30, ctx.RawText);
            program.LogStatus(ctx.RawText);
        }
    }

    updateCountdown(program);

    if (ctx.RawText.contains(QLatin1Char(';'))) {
        program.LogStatus(QStringLiteral("CSV d\u00E9tect\u00E9, changer l'option vers <par cha\u00EEne de caract\u00E8res et CSV>"));
        ShowMessage(QStringLiteral(
            "CSV d\u00E9tect\u00E9, changer l'option vers <par cha\u00EEne de caract\u00E8res et CSV> ET RTS activ\u00E9!"));
        return false;
    }

    FindTimeField(ctx, rt.settings);
    FindValueField(ctx, rt.settings);

    if (!ctx.DecodedField.isEmpty() && !ctx.DecodedTime.isEmpty() && !rt.acquisition.StopRequested) {
        program.LogStatus(QStringLiteral("_heure =<") + ctx.DecodedTime + QLatin1Char('>'));
        program.LogStatus(QStringLiteral("_grand1=<") + ctx.DecodedField + QLatin1Char('>'));
        ctx.ReadingText = ctx.DecodedField;
        ctx.DecodedField.clear();
        ctx.ReadingTime = ctx.DecodedTime;
        ctx.DecodedTime.clear();
        handOver(program, ctx);
    }

    f2.Label_nlecture->setText(QString::number(rt.LinesRead));
    return true;
}

void linePass(Program& program, ReadingContext& ctx) {
    Runtime& rt = program.rt;
    dispatchAndRest();

    QString line = KeepCharsFrom(17, cp1252::decode(program.linePort().ReadLine()));
    if (const auto fault = program.linePort().TakeFault()) program.LogStatus(*fault);
    ReplaceCharW(kMicroAsSent, kMicro, line);
    ctx.ReadingText = line;
    // Line passes count down too, or the tracing button would show its first second all test.
    updateCountdown(program);

    if (ctx.ReadingText.contains(QLatin1Char(';'))) {
        ++rt.LinesRead;
        program.LogStatus(ctx.ReadingText);
        const auto fields = SplitCsvReading(ctx.ReadingText);
        ctx.ReadingText = fields[0];
        program.LogStatus(QStringLiteral(" CSV heure=<") + ctx.ReadingText + QLatin1Char('>'));
        handOver(program, ctx);
        ctx.ReadingText = CsvValueText(fields);
        program.LogStatus(QStringLiteral(" CSV val =<") + ctx.ReadingText + QLatin1Char('>'));
        handOver(program, ctx);
    } else if (!ctx.ReadingText.isEmpty() && !rt.acquisition.StopRequested) {
        ++rt.LinesRead;
        program.LogStatus(ctx.ReadingText);
        handOver(program, ctx);
    }

    program.Form2().Label_nlecture->setText(QString::number(rt.LinesRead));
}

} // namespace

void WaitDispatching(Program& program, int ms) {
    // Short slices, so that a click or a key is handled at once and a stop ends the wait.
    for (int left = ms; left > 0 && !program.rt.acquisition.StopRequested; left -= 10) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        SleepMs(std::min(10, left));
    }
}

void RunAcquisition(Program& program) {
    Runtime& rt = program.rt;
    rt.acquisition.StopRequested = false;
    ReadingContext ctx;
    program.ApplyActiveInstrument();
    rt.LinesRead = 0;
    if (rt.options.demo) applyDemoOverride(program);

    const bool characterPasses = rt.options.readMode == ReadMode::CharByChar || rt.options.demo;
    while (!rt.acquisition.StopRequested) {
        if (characterPasses) {
            if (!characterPass(program, ctx)) break;
        } else {
            linePass(program, ctx);
        }
    }
}

void OpenAndRun(Program& program) {
    Runtime& rt = program.rt;
    TForm1& f1 = program.Form1();
    f1.SpeedButton_annuler_couleur->hide();
    f1.SetShowHints(false);
    program.ApplyActiveInstrument();
    program.BuildPortConfig();
    const QString& config = rt.PortConfigString;

    if (rt.options.readMode == ReadMode::CharByChar) {
        bool opened = true;
        if (!rt.options.demo) {
            opened = program.charPort().Open(config);
            SleepMs(1000);
        }
        if (opened) {
            program.LogStatus(QStringLiteral(" _Open ") + config);
            RunAcquisition(program);
        } else {
            program.LogStatus(QStringLiteral(" _Open ") + config + QStringLiteral("  erreur"));
        }
        program.charPort().SetDtr(rt.options.dtr);
        program.charPort().SetRts(rt.options.rts);
    } else {
        if (!rt.options.demo) {
            program.linePort().Open(config);
            SleepMs(1000);
            program.linePort().SetQueues(2535);
            program.linePort().Purge();
        }
        const int timeout = TextToInteger(rt.options.timeoutText);
        program.linePort().SetDtr(rt.options.dtr);
        program.linePort().SetRts(rt.options.rts);
        program.LogStatus(QStringLiteral(" Open ") + config + QStringLiteral(" timeouts = ") + QString::number(timeout));
        program.linePort().SetTimeouts(timeout);
        RunAcquisition(program);
    }
}

void ListPorts(Program& program) {
    Runtime& rt = program.rt;
    program.LogStatus(QString());
    program.LogStatus(QStringLiteral("--------------------------"));
    const QString speed = rt.table.ActiveFieldText(rt.settings.ActiveRow, QStringLiteral("vitesse"), 1);
    for (int n = 1; n <= 10; ++n) {
        const QString c = QStringLiteral("COM%1: bauds=").arg(n) + speed + QStringLiteral(" parity=N data=8 stop=1");
        bool available = false;
        if (!rt.options.demo)
            available = rt.options.readMode == ReadMode::CharByChar ? program.charPort().Open(c) : program.linePort().Open(c);
        program.LogStatus(QStringLiteral("TEST Open ") + c +
                          (available ? QStringLiteral(" disponible") : QStringLiteral(" non disponible")));
    }
}

void ClosePort(Program& program) {
    program.LogStatus(QStringLiteral(" Close"));
    program.LogStatus(QString());
    program.rt.acquisition.StopRequested = true;
    if (program.rt.options.readMode == ReadMode::CharByChar) {
        program.charPort().Close();
    } else {
        program.linePort().SetDtr(false);
        program.linePort().Close();
    }
}

} // namespace quovalis
