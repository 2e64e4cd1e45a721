#pragma once

// The gauging's words: every French text the analysis shows or writes, in one place.
#include "gauging/gauging.h"
#include "gauging/two_probes.h"

#include <QList>
#include <QString>
#include <utility>

namespace quovalis {

QString FlagText(const Flag& f, const GaugingResult& g);
QString NoDischargeText(NoDischarge why);

// The main window's lines: "Q = ..." with its range, then one line per flag.
QString DischargeLine(const GaugingResult& g);
QString FlagLines(const GaugingResult& g);
// Before the mark.
QString DischargeWaitingLine();
// What "Stop + save" asks while the curve is still above its background; empty once it is back
// (or while the peak is too weak to say).
QString NotBackQuestion(const GaugingResult& g);

// How the passage ended, for the sheet ("fin par").
QString EndByText(EndBy by);
// One of the slugs found in a file, as the slug list offers it: where it rose and how high (the
// height its sheet gives for the picks found; `fileMark` as the review judges it).
QString SlugChoiceText(const Recording& r, int slug, int fileMark = -1);
// What the sheet says of how the passage was chosen: name and value lines.
QList<std::pair<QString, QString>> ChoiceLines(const GaugingResult& g);

// Two probes live: the mean discharge with each probe's and their difference; the flags: the
// doubt on the mixing first, then each probe's.
QString TwoProbeDischargeLine(const GaugingResult& one, const GaugingResult& two);
QString TwoProbeFlagLines(const GaugingResult& one, const GaugingResult& two);
// The two probes' verdict on the mixing, numbers with `sign` as decimal sign.
QString MixingText(const ProbeAgreement& a, QChar sign);

} // namespace quovalis
