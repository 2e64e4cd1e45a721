/*
 * Splits a row in one pass, with a flag telling whether the current character lies inside quotes,
 * where delimiters are plain text. With ";" as delimiter, a;"b;""c""" gives a and b;"c".
 */
#include "util/csv_row.h"

namespace quovalis {

QStringList SplitCsvRow(const QString& line, QChar delimiter) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == delimiter) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no delimiter after it, so an empty line yields one empty field.
    fields << field.trimmed();
    return fields;
}

} // namespace quovalis
