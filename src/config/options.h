#pragma once

#include "util/colour.h"

#include <QString>

namespace quovalis {

enum class MouseMode { Usual = 0, Guided = 1, Jump = 2 };
enum class ReadMode { CharByChar = 0, LineAndCsv = 1 };

// The settings the two windows carry, typed, in one place. A window writes a field when the
// user edits its control and shows it when it changes; the logic reads only these. Texts
// that the operator types are kept as typed (the parameter file stores them so).
struct Options {
    // Parameters window
    int decimalSign = 0; // of the measurement files: 0 "virgule", 1 "point"
    MouseMode mouseMode = MouseMode::Usual;
    bool autoSave = false;
    QString autoSaveMinutes = QStringLiteral("5");
    QString editor = QStringLiteral("notepad.exe");
    QString decimalsText = QStringLiteral("4");
    QString startText = QString::fromUtf8("tra\u00E7age => t0");
    QString areaFactorText = QStringLiteral("1.02");
    bool saveWithoutConfirmation = false;
    QString timeoutText = QStringLiteral("500");
    bool dtr = false;
    bool rts = false;
    bool readWithoutProcessing = false;
    ReadMode readMode = ReadMode::LineAndCsv;
    bool demo = true;
    bool demoFast = true;

    // Main window
    QString measurementName = QStringLiteral("Forage1");
    bool dateInName = true;
    bool showQuantity2 = false;
    bool integralBars = true;
    bool fullWidth = false;
    int contrastMode = 0;
    Colour windowColour = Rgb(0, 255, 0);
    Colour plotBackground = Rgb(255, 255, 255);
};

} // namespace quovalis
