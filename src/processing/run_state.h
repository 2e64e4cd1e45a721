#pragma once

#include <QString>

namespace quovalis {

// Where a test stands. Captions, focus and enabled buttons are drawn from it, never read back.
enum class RunState { Idle, TestCom, Baseline, Tracing };

// What the question button of the message panel asks.
// None: the panel asks nothing (the baseline's prompt, or hidden).
// Notice: the panel tells something during a run, and gives back what it showed when dismissed.
enum class PanelQuestion { None, StopSave, Exit, Exiting, SaveBefore, StopCom, Notice };
// What waits for the answer to SaveBefore: a test's readings are unsaved.
enum class PendingRun { None, TestCom, Start };

struct RunStatus {
    RunState run = RunState::Idle;
    bool started = false;   // "Start (base)" pressed once: it reads "Restart(base)" from then on
    bool testComOn = false; // "test COM" pressed: it reads "stop COM" until pressed again
    PanelQuestion question = PanelQuestion::None;
    PendingRun pending = PendingRun::None;
    bool folderPanelOpen = false;
    QString goCaption = QStringLiteral("tra\u00E7age => t0"); // what the tracing button shows
};

// The captions drawn from the state.
inline QString TestComCaption(const RunStatus& s) {
    return s.testComOn ? QStringLiteral("stop COM") : QStringLiteral("test COM");
}
inline QString StartCaption(const RunStatus& s) {
    return s.started ? QStringLiteral("Restart(base)") : QStringLiteral("Start (base)");
}
inline QString QuestionCaption(PanelQuestion q) {
    switch (q) {
    case PanelQuestion::Exit:
        return QStringLiteral("exit");
    case PanelQuestion::Exiting:
        return QStringLiteral("EXIT AUTO...");
    case PanelQuestion::SaveBefore:
        return QStringLiteral("enregistrer");
    case PanelQuestion::StopCom:
        return QStringLiteral("stop COM");
    case PanelQuestion::StopSave:
    case PanelQuestion::Notice:
    case PanelQuestion::None:
        break;
    }
    return QStringLiteral("Stop + save");
}
inline QString CancelCaption(PanelQuestion q) {
    return q == PanelQuestion::SaveBefore ? QStringLiteral("sans enregistrer")
                                          : QStringLiteral("annuler");
}

} // namespace quovalis
