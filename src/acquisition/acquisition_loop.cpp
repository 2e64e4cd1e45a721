#include "acquisition/acquisition_loop.h"

#include "acquisition/decoder.h"
#include "acquisition/demo_source.h"
#include "acquisition/ports.h"
#include "config/instrument_settings.h"
#include "config/instrument_table.h"
#include "config/options.h"
#include "util/cp1252.h"
#include "util/dialogs.h"
#include "util/numparse.h"
#include "util/textfields.h"
#include "util/timing.h"

#include <cmath>

namespace quovalis {
namespace {

const QChar kMicroAsSent(0x00E6); // byte 230 as Windows-1252 decodes it
const QChar kMicro(0x00B5);

void applyDemoOverride(AcquisitionHost& host) {
    InstrumentSettings& s = host.Loop().settings;
    host.ShowInstrumentName(QStringLiteral("DEMO"));
    s.Name1 = QStringLiteral("conductivit\u00E9");
    s.Marker = QStringLiteral("Cond");
    s.MarkerExclusion.clear();
    s.Occurrence1 = 2;
    s.TimeMarkCount = 2;
    s.Name2 = QStringLiteral("temp\u00E9rature");
    s.Occurrence2 = 4;
}

// In whole milliseconds, so that exactly 5 s still counts as "at most 5 s".
long long msSinceStart(double now, const LoopState& rt) {
    return std::llround((now - rt.acquisition.StartTime) * kSecondsPerDay * 1000.0);
}

// The pass's rest; false when the read would find nothing. A port that can say when bytes come
// is rested on together with the windows' events, up to restMs, instead of the loop waking
// every few milliseconds to look; the 10 ms then let the first bytes gather.
bool restForBytes(AcquisitionHost& host, std::optional<int> handle, int restMs) {
    host.DispatchEvents();
    if (handle) {
        const LoopState rt = host.Loop();
        // The countdown of the tracing button goes on while nothing comes (the time of the
        // pass before: no clock is read for the rest).
        const bool counting = rt.goCaption != rt.options.startText ||
                              msSinceStart(rt.acquisition.CurrentTime, rt) <= 5000;
        if (!host.RestUntilReadable(*handle, counting ? std::min(restMs, CountdownRestMs) : restMs))
            return false;
    }
    SleepMs(10);
    return true;
}

void updateCountdown(AcquisitionHost& host) {
    const LoopState rt = host.Loop();
    rt.acquisition.CurrentTime = TimeOfDay();
    const long long elapsedMs = msSinceStart(rt.acquisition.CurrentTime, rt);
    if (elapsedMs <= 5000) {
        const long long left = (6000 - elapsedMs) / 1000;
        host.ShowGoCaption(CountdownCaption(left));
    } else if (rt.goCaption != rt.options.startText) {
        host.ShowGoCaption(rt.options.startText);
    }
}

// One character pass; false when the loop must end at once (CSV text met).
bool characterPass(AcquisitionHost& host, ReadingContext& ctx) {
    const LoopState rt = host.Loop();
    const bool bytes =
        restForBytes(host, rt.options.demo ? std::nullopt : host.Chars().IdleHandle(), QuietRestMs);

    if (rt.options.demo) {
        ctx.RawText = MakeDemoLine(rt.acquisition, rt.tracingStartIndex, rt.options.decimalsText,
                                   rt.initialPrefix);
        if (!rt.options.demoFast) {
            WaitDispatching(host, 960);
            if (rt.acquisition.StopRequested) return true;
        }
    } else {
        const Burst burst = bytes ? ReadBurst(host.Chars()) : Burst{};
        if (const auto fault = host.Chars().TakeFault()) host.LogStatus(*fault);
        ctx.RawText = burst.text;
        if (burst.count > 0) {
            ++rt.linesRead;
            if (rt.sampleCount > 0 && rt.sampleCount % 100 == 0) {
                host.RestartStatusLog(QStringLiteral(" lignes brutes r\u00E9cup\u00E9r\u00E9es sur la liaison RS232"));
            }
            host.LogStatus(QString::number(burst.count) + QStringLiteral(" caract\u00E8res "));
            ReplaceCharW(QChar(13), QLatin1Char('|'), ctx.RawText);
            ReplaceCharW(QChar(10), QLatin1Char(' '), ctx.RawText);
            ReplaceCharW(kMicroAsSent, kMicro, ctx.RawText);
            ctx.RawText = KeepCharsFromW(30, ctx.RawText);
            host.LogStatus(ctx.RawText);
            host.TextsReceived(PrintoutFields(ctx.RawText));
        }
    }

    updateCountdown(host);

    if (ctx.RawText.contains(QLatin1Char(';'))) {
        host.LogStatus(QStringLiteral("CSV d\u00E9tect\u00E9, changer l'option vers <par cha\u00EEne de caract\u00E8res et CSV>"));
        ShowMessage(QStringLiteral(
            "CSV d\u00E9tect\u00E9, changer l'option vers <par cha\u00EEne de caract\u00E8res et CSV> ET RTS activ\u00E9!"));
        return false;
    }

    for (const QString& printout : SplitPrintouts(ctx.RawText, ctx, rt.settings)) {
        ctx.RawText = printout;
        FindTimeField(ctx, rt.settings);
        FindValueField(ctx, rt.settings);

        if (!ctx.DecodedField.isEmpty() && !ctx.DecodedTime.isEmpty() && !rt.acquisition.StopRequested) {
            host.LogStatus(QStringLiteral("_heure =<") + ctx.DecodedTime + QLatin1Char('>'));
            host.LogStatus(QStringLiteral("_grand1=<") + ctx.DecodedField + QLatin1Char('>'));
            ctx.ReadingText = ctx.DecodedField;
            ctx.DecodedField.clear();
            ctx.ReadingTime = ctx.DecodedTime;
            ctx.DecodedTime.clear();
            host.HandOver(ctx);
        }
    }

    host.ShowLinesRead(rt.linesRead);
    host.PassEnded();
    return true;
}

void takeLine(AcquisitionHost& host, ReadingContext& ctx, const QByteArray& bytes) {
    const LoopState rt = host.Loop();
    QString line = KeepCharsFrom(17, cp1252::decode(bytes));
    if (const auto fault = host.Lines().TakeFault()) host.LogStatus(*fault);
    ReplaceCharW(kMicroAsSent, kMicro, line);
    ctx.ReadingText = line;
    // Line passes count down too, or the tracing button would show its first second all test.
    updateCountdown(host);

    if (ctx.ReadingText.contains(QLatin1Char(';'))) {
        ++rt.linesRead;
        host.LogStatus(ctx.ReadingText);
        const auto fields = SplitCsvReading(ctx.ReadingText);
        host.TextsReceived({fields[0], CsvValueText(fields)});
        ctx.ReadingText = fields[0];
        host.LogStatus(QStringLiteral(" CSV heure=<") + ctx.ReadingText + QLatin1Char('>'));
        host.HandOver(ctx);
        ctx.ReadingText = CsvValueText(fields);
        host.LogStatus(QStringLiteral(" CSV val =<") + ctx.ReadingText + QLatin1Char('>'));
        host.HandOver(ctx);
    } else if (!ctx.ReadingText.isEmpty() && !rt.acquisition.StopRequested) {
        ++rt.linesRead;
        host.LogStatus(ctx.ReadingText);
        host.TextsReceived({ctx.ReadingText});
        host.HandOver(ctx);
    }
}

// One line as before; then, while the pass has time, the lines that have already arrived
// whole (a meter sending without pause), each taken as the first, with one redraw for all.
void linePass(AcquisitionHost& host, ReadingContext& ctx) {
    const LoopState rt = host.Loop();
    const bool bytes = restForBytes(host, host.Lines().IdleHandle(), host.Lines().TimeoutMs());
    const QByteArray first =
        bytes && !rt.acquisition.StopRequested ? host.Lines().ReadLine() : QByteArray();
    const long long start = MonotonicMs();
    host.HoldDrawing();
    try {
        takeLine(host, ctx, first);
        while (!rt.acquisition.StopRequested && MonotonicMs() - start < MaxLinesPassMs) {
            const auto next = host.Lines().ReadWaitingLine();
            if (!next) break;
            takeLine(host, ctx, *next);
        }
    } catch (...) {
        // The reading's error is the one reported; the release's redraw may fail on the same
        // faulty setting and must not replace it (nor escape while this one is in flight).
        try {
            host.ReleaseDrawing();
        } catch (...) {
        }
        throw;
    }
    host.ReleaseDrawing();

    host.ShowLinesRead(rt.linesRead);
    host.PassEnded();
}

} // namespace

void WaitDispatching(AcquisitionHost& host, int ms) {
    // Short slices, so that a click or a key is handled at once and a stop ends the wait.
    for (int left = ms; left > 0 && !host.Loop().acquisition.StopRequested; left -= 10) {
        host.DispatchEvents();
        SleepMs(std::min(10, left));
    }
}

void RunAcquisition(AcquisitionHost& host) {
    const LoopState rt = host.Loop();
    rt.acquisition.StopRequested = false;
    ReadingContext ctx;
    host.ApplyActiveInstrument();
    rt.linesRead = 0;
    if (rt.options.demo) applyDemoOverride(host);

    const bool characterPasses = rt.options.readMode == ReadMode::CharByChar || rt.options.demo;
    while (!rt.acquisition.StopRequested) {
        if (characterPasses) {
            if (!characterPass(host, ctx)) break;
        } else {
            linePass(host, ctx);
        }
    }
}

void OpenAndRun(AcquisitionHost& host) {
    const LoopState rt = host.Loop();
    host.PrepareRun();
    host.ApplyActiveInstrument();
    host.BuildPortConfig();
    const QString& config = rt.portConfig;

    if (rt.options.readMode == ReadMode::CharByChar) {
        bool opened = true;
        if (!rt.options.demo) {
            opened = host.Chars().Open(config);
            SleepMs(1000);
        }
        if (opened) {
            host.LogStatus(QStringLiteral(" _Open ") + config);
            RunAcquisition(host);
        } else {
            host.LogStatus(QStringLiteral(" _Open ") + config + QStringLiteral("  erreur"));
        }
        host.Chars().SetDtr(rt.options.dtr);
        host.Chars().SetRts(rt.options.rts);
    } else {
        if (!rt.options.demo) {
            host.Lines().Open(config);
            SleepMs(1000);
            host.Lines().SetQueues(2535);
            host.Lines().Purge();
        }
        const int timeout = TextToInteger(rt.options.timeoutText);
        host.Lines().SetDtr(rt.options.dtr);
        host.Lines().SetRts(rt.options.rts);
        host.LogStatus(QStringLiteral(" Open ") + config + QStringLiteral(" timeouts = ") + QString::number(timeout));
        host.Lines().SetTimeouts(timeout);
        RunAcquisition(host);
    }
}

void ListPorts(AcquisitionHost& host) {
    const LoopState rt = host.Loop();
    host.LogStatus(QString());
    host.LogStatus(QStringLiteral("--------------------------"));
    const QString speed = rt.table.ActiveFieldText(rt.settings.ActiveRow, QStringLiteral("vitesse"), 1);
    for (int n = 1; n <= 10; ++n) {
        const QString c = QStringLiteral("COM%1: bauds=").arg(n) + speed + QStringLiteral(" parity=N data=8 stop=1");
        bool available = false;
        if (!rt.options.demo)
            available = rt.options.readMode == ReadMode::CharByChar ? host.Chars().Open(c) : host.Lines().Open(c);
        host.LogStatus(QStringLiteral("TEST Open ") + c +
                          (available ? QStringLiteral(" disponible") : QStringLiteral(" non disponible")));
    }
}

void ClosePort(AcquisitionHost& host) {
    host.LogStatus(QStringLiteral(" Close"));
    host.LogStatus(QString());
    host.Loop().acquisition.StopRequested = true;
    if (host.Loop().options.readMode == ReadMode::CharByChar) {
        host.Chars().Close();
    } else {
        host.Lines().SetDtr(false);
        host.Lines().Close();
    }
}

} // namespace quovalis
