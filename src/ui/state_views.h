#pragma once

#include "config/options.h"
#include "processing/run_state.h"

#include <QString>

// How the two windows show the shared state: the option controls write their fields as soon
// as they change (whoever changed them) and show them when the logic changes them; captions
// are drawn from the run status.
namespace quovalis {

class TForm1;
class TForm2;
class RunSession;

// The main window's option controls taken into the shared state once, the options then
// following their controls; the instrument name and the tracing caption shown from it.
void MirrorMainWindowState(TForm1& f, RunSession& session);
void ShowMainWindowOptions(TForm1& f, const Options& o);

// The options take what the parameters window's controls hold (once, at its creation).
void CollectParametersOptions(TForm2& f, Options& o);
void MirrorParametersOptions(TForm2& f, RunSession& session);
// A radio group keeps its choice for an index it does not have: the options then take it.
void ShowParametersOptions(TForm2& f, Options& o);

void ShowRunStatus(TForm1& f, const RunStatus& s);
// The tracing button's caption, kept in the run status.
void ShowGoCaption(TForm1& f, RunStatus& s, const QString& caption);

} // namespace quovalis
