// Writes the example instrument file given as the only argument.
#include "config/instrument_table.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_ini OUTPUT\n");
        return 2;
    }
    quovalis::InstrumentTable table;
    // Must come before the examples: a new table has no rows, so FillExampleInstruments would fill
    // nothing and the file would announce 0 rows.
    table.InitInstrumentTable();
    table.FillExampleInstruments();
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(quovalis::InstrumentFileBytes(table)) < 0) {
        std::fprintf(stderr, "make_example_ini: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
