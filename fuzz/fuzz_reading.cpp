// The reading step on arbitrary handed-over texts, without any window.
#include "config/instrument_settings.h"
#include "processing/reading_processing.h"
#include "processing/runtime.h"
#include "util/cp1252.h"
#include "util/errors.h"

#include <cstdint>
#include <memory>

using namespace quovalis;

namespace {

Runtime* rt = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt = new Runtime;
    rt->options.demo = false;
    rt->table.InitInstrumentTable();
    rt->table.FillExampleInstruments();
    rt->table.SetCell(15, 1, QStringLiteral("::"));
    NoInstrumentView view;
    ApplyActiveInstrument(rt->table, rt->settings, rt->plot, view);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ReadingContext ctx;
    const QString text = cp1252::decode(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    ctx.ReadingTime = size % 2 ? QStringLiteral("26.09.2009 04:19:39") : text;
    ctx.ReadingText = text;
    const int before = rt->store.SampleCount;
    try {
        const ReadingResult r = ApplyReading(*rt, ctx);
        // A stored reading is counted once and written once; anything else leaves the count.
        const bool stored = r.outcome == ReadingResult::Outcome::Stored;
        if (stored && r.newLines.isEmpty()) __builtin_trap();
        if (!stored && rt->store.SampleCount != before) __builtin_trap();
    } catch (const UserError&) {
        if (rt->store.SampleCount != before) __builtin_trap();
    }
    if (rt->store.SampleCount > 2000) {
        rt->store.SampleCount = 0;
        rt->MeasurementLines.clear();
    }
    return 0;
}
