#pragma once

#include "config/options.h"
#include "util/colour.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace quovalis {

// Lines 2 to 22 of the program parameter file (`lines` holds all 30), read into the options in
// line order. An integer line that is not one (3, 7, 11) raises NumberConversionError with the
// lines before it already taken, as reading line by line does. Line 4 defaults to
// `buttonFace`; the contrast mode is 0 whatever line 18 holds. The minutes (line 9) stay text:
// whoever arms the timer checks them.
void ReadOptionLines(const QStringList& lines, Options& options, Colour buttonFace);

// Lines 2 to 22 as the options write them (4 and 5 only in contrast mode 0).
QList<std::pair<int, QString>> OptionLines(const Options& options);

// A colour line: exactly two commas give the colour of the three fields, a stored black reads
// as light grey; any other line gives the default.
Colour ReadStoredColour(Colour defaultColour, const QString& line);

} // namespace quovalis
