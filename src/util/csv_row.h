#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace quovalis {

// One row of a delimited text: fields trimmed, quotes undone ("" inside stands for ").
QStringList SplitCsvRow(const QString& line, QChar delimiter);

} // namespace quovalis
