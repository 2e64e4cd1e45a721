#pragma once

#include "util/colour.h"

#include <QString>
#include <QStringList>

namespace quovalis {

// The program parameter file: 30 lines, one value a line, Windows-1252, CR LF.
class ParameterFile {
  public:
    static constexpr int LineCount = 30;

    explicit ParameterFile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // Line n (1 to 30); empty when the file or the line is missing.
    QString ReadParameterLine(int n) const;
    QString ReadParameterLineOr(int n, const QString& defaultText) const;
    // Replaces line n and rewrites the whole file (30 lines). False when nothing was written
    // (see WriteError): a full disk, or a link out of the configuration folder.
    bool WriteParameterLine(int n, const QString& text);
    bool WriteColourLine(int n, Colour colour);
    // Replaces several lines in one atomic write; the file comes out as line-by-line
    // rewriting would leave it.
    bool WriteParameterLines(const QList<std::pair<int, QString>>& lines);
    // All 30 lines; missing ones are empty.
    QStringList ReadAllLines() const;
    // Why the last write failed, with the file's name.
    const QString& WriteError() const { return error_; }

  private:
    QString path_;
    QString error_;
};

// Line 1, the working folder. The file is Windows-1252; a folder whose name has other
// characters ("Łódź") is kept as a percent-encoded file URL, which reads back exactly (and
// which an older reader takes for a missing folder and asks again).
QString FolderLineText(const QString& folder);
QString FolderFromLine(const QString& line);

QString BoolText(bool value);
bool TextIsTrue(const QString& text);
QString ColourText(Colour c);

} // namespace quovalis
