/*
 * Passes settings and requests between the two windows and the session. A change of the demo
 * option goes into the session first and is then shown in the window that did not make it. Folder
 * validation goes to the folder panel's own handler, and parameter lines are read from the file at
 * each call.
 */
#include "ui/main_windows.h"

#include "config/config_paths.h"
#include "config/parameter_file.h"
#include "ui/folder_panel.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace quovalis {

void MainWindows::SetDemo(bool on, bool fromMainWindow) {
    session_.ChangeOptions([on](Options& o) { o.demo = on; });
    if (fromMainWindow) {
        // The parameters window may not be registered yet, whereas the other branch needs the main
        // window to be there.
        if (f2_) f2_->CheckBox_demo->setChecked(on);
        const Runtime& rt = State();
        session_.SetInstrumentName(on ? QStringLiteral("DEMO")
                                      : rt.table.ActiveFieldText(rt.settings.ActiveRow,
                                                                 QStringLiteral("multim\u00E8tre"),
                                                                 1));
    } else {
        f1_->CheckBox_demo->setChecked(on);
    }
}

AxisLimitTexts MainWindows::TypedAxisLimits() const {
    // The values go in by position: maximum before minimum, axis 1 before axis 2.
    return {f1_->Edit_max_y1->text(), f1_->Edit_min_y1->text(), f1_->Edit_max_y2->text(),
            f1_->Edit_min_y2->text()};
}

void MainWindows::ValidateFolderPanel() {
    SpeedButton_valider_repertoireClick(*this);
}

QString MainWindows::ParameterLine(int n) const {
    return ParameterFile(ParameterFilePath()).ReadParameterLine(n);
}

} // namespace quovalis
