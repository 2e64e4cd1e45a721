#pragma once

#include <QChar>
#include <QString>

// Cutting instrument texts and table cells apart. The "W" forms are the ones used on
// instrument texts: they keep empty fields where the narrow forms collapse them.
namespace quovalis {

QString ExtractField(const QString& text, int n, QChar separator);
QString ExtractFieldW(const QString& text, int n, const QString& separator);
int ExtractIntField(const QString& text, int n, QChar separator, int defaultValue);

int CountChar(QChar c, const QString& text);
int CountCharW(QChar c, const QString& text);
void ReplaceChar(QChar find, QChar replacement, QString& text);
void ReplaceCharW(QChar find, QChar replacement, QString& text);
QString KeepCharsFrom(int threshold, const QString& text);
QString KeepCharsFromW(int threshold, const QString& text);

QString TrimRight(const QString& text);
// Leading spaces go, but a text of spaces only keeps its last one.
QString TrimLeft(const QString& text);
QString TrimBoth(const QString& text);

void CleanNumberTextW(QString& text);

} // namespace quovalis
