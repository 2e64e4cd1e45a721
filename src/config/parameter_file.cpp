/*
 * Stores program settings by line number in a small text file. Each read goes back to the disk and
 * yields exactly 30 lines, padded or cut, so nothing is cached between calls. A write reads all
 * the lines, replaces those asked for and puts the whole file back through QSaveFile; single-line
 * writes take the same path.
 */
#include "config/parameter_file.h"

#include "config/config_paths.h"
#include "util/cp1252.h"
#include "util/file_read.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace quovalis {

QString FolderLineText(const QString& folder) {
    // One character without a Windows-1252 byte is enough to turn the whole path into a URL; other
    // paths stay readable as typed.
    for (const QChar c : folder)
        if (cp1252::toByte(c) < 0) return QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    return folder;
}

QString FolderFromLine(const QString& line) {
    if (!line.startsWith(QStringLiteral("file://"))) return line;
    const QUrl url(line, QUrl::StrictMode);
    // A line that looks like a URL but is not a valid local one is returned unchanged.
    return url.isValid() && url.isLocalFile() ? url.toLocalFile() : line;
}

QString BoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// The match is exact: "True", "1" and an empty line all count as false.
bool TextIsTrue(const QString& text) { return text == QStringLiteral("true"); }

QString ColourText(Colour c) {
    return QStringLiteral("%1,%2,%3").arg(RedOf(c)).arg(GreenOf(c)).arg(BlueOf(c));
}

QStringList ParameterFile::ReadAllLines() const {
    QStringList lines;
    // Thirty short lines: whatever lies beyond the first 64 KiB is not ours. A FIFO or a
    // device in its place reads as nothing rather than holding up the start.
    const FileBytes read = ReadRegularFile(path_, 64 * 1024 * 1024);
    if (!read.error) {
        QString text = cp1252::decode(read.bytes.left(64 * 1024));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    }
    while (lines.size() > LineCount) lines.removeLast();
    while (lines.size() < LineCount) lines << QString();
    return lines;
}

QString ParameterFile::ReadParameterLine(int n) const {
    if (n < 1 || n > LineCount) return {};
    return ReadAllLines().at(n - 1);
}

QString ParameterFile::ReadParameterLineOr(int n, const QString& defaultText) const {
    const QString line = ReadParameterLine(n);
    // An empty stored line cannot be told from a missing one; both give the default.
    return line.isEmpty() ? defaultText : line;
}

bool ParameterFile::WriteParameterLines(const QList<std::pair<int, QString>>& updates) {
    QStringList lines = ReadAllLines();
    // Line numbers start at 1. Numbers out of range are skipped, and when a number appears twice
    // the later text wins.
    for (const auto& [n, text] : updates)
        if (n >= 1 && n <= LineCount) lines[n - 1] = text;
    QString out;
    for (const QString& line : lines) out += line + QStringLiteral("\r\n");
    const QByteArray bytes = cp1252::encode(out);
    // Clears the previous failure, so WriteError is empty after a successful write.
    error_.clear();
    if (const auto refused = LinkLeadsOutside(path_)) {
        error_ = *refused;
        return false;
    }
    QSaveFile f(path_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    error_ = QStringLiteral("<%1> non \u00E9crit : %2")
                 .arg(path_, f.errorString().isEmpty()
                                 ? QStringLiteral("disque plein ou \u00E9criture refus\u00E9e")
                                 : f.errorString());
    return false;
}

bool ParameterFile::WriteParameterLine(int n, const QString& text) { return WriteParameterLines({{n, text}}); }

bool ParameterFile::WriteColourLine(int n, Colour colour) { return WriteParameterLine(n, ColourText(colour)); }

} // namespace quovalis
