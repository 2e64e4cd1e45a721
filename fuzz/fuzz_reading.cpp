// The reading processing, with the real windows offscreen, on arbitrary handed-over texts.
#include "app/program.h"
#include "processing/reading_processing.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "util/cp1252.h"
#include "util/dialogs.h"
#include "util/errors.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdint>

using namespace quovalis;

namespace {

Program* program = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    qputenv("QUOVALIS_HOME", home.path().toUtf8());
    static QApplication app(*argc, *argv);
    SetMessageHook([](const QString&) {});
    SetQuestionHook([](const QString&) { return false; });
    program = new Program;
    program->rt.options.demo = false;
    program->rt.table.SetCell(15, 1, QStringLiteral("::"));
    program->ApplyActiveInstrument();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ReadingContext ctx;
    const QString text = cp1252::decode(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    ctx.ReadingTime = size % 2 ? QStringLiteral("26.09.2009 04:19:39") : text;
    ctx.ReadingText = text;
    try {
        ProcessReading(*program, ctx);
    } catch (const UserError&) {
    }
    if (program->rt.store.SampleCount > 2000) {
        program->rt.store.SampleCount = 0;
        program->rt.MeasurementLines.clear();
        program->Form1().Memo2->clear();
        program->Form2().Memo2->clear();
    }
    return 0;
}
