/*
 * Keeps the instrument table in memory and converts it to and from a comma-separated text file: a
 * line with the column count, a line with the row count, then one line per row. Cells are reached
 * by title through row 0, which loading never fills from the file, so InitInstrumentTable has to
 * run before a load or a lookup by title. Loading checks the header before it touches a row, then
 * parses each line and puts example rows where lines are missing or nearly empty. Saving formats
 * the rows, copies a damaged predecessor aside and only then replaces the file.
 */
#include "config/instrument_table.h"

#include "config/config_paths.h"
#include "util/cp1252.h"
#include "util/datetime.h"
#include "util/dialogs.h"
#include "util/file_read.h"
#include "util/numparse.h"
#include "util/textfields.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quovalis {
namespace {

constexpr int kDefaultWidth = 60;
// A corrupt header must not make us allocate millions of rows, nor a stray file fill memory.
constexpr int kMaxRows = 10001;
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// NUL is not a blank here: ParseLine cuts the line at the first NUL before it skips blanks.
bool blank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// An unquoted field ends at a blank or a comma in ParseLine, so a cell holding either must be
// quoted to come back as one cell. An empty cell needs no quotes.
bool needsQuotes(const QString& cell) {
    for (QChar c : cell)
        if (c.unicode() <= 32 || c == QLatin1Char('"') || c == QLatin1Char(',')) return true;
    return false;
}

QStringList splitFileLines(const QByteArray& bytes) {
    QString text = cp1252::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final line end leaves one empty piece, which is not a line: "16\r\n11\r\n" gives two
    // lines. Empty lines before it are kept, since row positions count.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

std::optional<int> headerNumber(const QStringList& lines, int index) {
    // A file too short to have this line is treated like one whose line is no number.
    if (index >= lines.size()) return std::nullopt;
    return StrictInteger(lines.at(index).trimmed());
}

// Why a file's lines cannot be taken as an instrument table; nothing when they can.
std::optional<QString> headerDamage(const QStringList& lines) {
    const auto columns = headerNumber(lines, 0);
    if (!columns) return QStringLiteral("la ligne 1 (nombre de colonnes) n'est pas un nombre");
    const auto rows = headerNumber(lines, 1);
    if (!rows) return QStringLiteral("la ligne 2 (nombre de lignes) n'est pas un nombre");
    // Only too many rows count as damage. A small count is raised to 3 by LoadInstrumentTable, and
    // a different column count merely gives a message there.
    if (*rows > kMaxRows)
        return QStringLiteral("%1 lignes annonc\u00E9es, au plus %2 sont admises").arg(*rows).arg(kMaxRows);
    return std::nullopt;
}

// A row of fewer cells than the table's is read with the others empty, silently: it is how
// the table is written by hand, and no damage.
std::optional<QString> damageOf(const QStringList& lines) { return headerDamage(lines); }

// A damaged file about to be replaced is copied aside first, so that what the operator had
// typed in it can still be taken back by hand.
std::optional<QString> keepDamagedAside(const QString& path) {
    // The result has three meanings: nothing when there is no damaged content to keep, an empty
    // string when the copy failed, otherwise the path of the copy. SaveInstrumentTable must tell
    // the first two apart, because only a failed copy stops the save.
    const FileBytes old = ReadRegularFile(path, kMaxFileBytes);
    if (old.error || !damageOf(splitFileLines(old.bytes))) return std::nullopt;
    const QString stem = path + QStringLiteral(".ab\u00EEm\u00E9-") + CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    QString aside = stem;
    // Tries the dated name, then the same name with " (2)", " (3)" and so on. exists() follows
    // links and is false for a dangling one, hence the separate link test.
    for (int k = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++k) {
        const FileBytes there = ReadRegularFile(aside, kMaxFileBytes);
        // Identical content under a name already taken is reused, so saving again over the same
        // damage on the same day adds no further copy.
        if (!there.error && there.bytes == old.bytes) return aside; // kept already
        aside = stem + QStringLiteral(" (%1)").arg(k);
    }
    QSaveFile copy(aside);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || copy.write(old.bytes) != old.bytes.size() ||
        !copy.commit())
        return QString();
    return aside;
}

} // namespace

// The order is that of the cells in a file line, since ParseLine fills columns by position.
// InitInstrumentTable copies these texts to row 0, where FindColumn compares them, so callers'
// titles must match them.
const std::array<QString, InstrumentTable::ColumnCount>& InstrumentTable::Titles() {
    static const std::array<QString, ColumnCount> titles = {
        QStringLiteral("n"),          QStringLiteral("actif"),      QStringLiteral("multim\u00E8tre"),
        QStringLiteral("COMx"),       QStringLiteral("vitesse"),    QStringLiteral("intervalle"),
        QStringLiteral("grandeur"),   QStringLiteral("max"),        QStringLiteral("min"),
        QStringLiteral("graduation"), QStringLiteral("couleur"),    QStringLiteral("\u00E9paisseur"),
        QStringLiteral("rep\u00E8re"), QStringLiteral("s\u00E9parateur"), QStringLiteral("occurence"),
        QStringLiteral("rep hms")};
    return titles;
}

int InstrumentTable::ColumnWidth(int column) {
    // Same order as Titles(): column 6 ("grandeur") gets 150. A column outside 0 to 15 gets the
    // default of 60.
    static const std::array<int, ColumnCount> widths = {20, 40, 80, 60, 60, 70, 150, 60,
                                                        60, 80, 80, 80, 180, 90, 80, 60};
    return column >= 0 && column < ColumnCount ? widths[static_cast<std::size_t>(column)] : kDefaultWidth;
}

QString InstrumentTable::ExampleQuantity1Text() {
    // Fourteen cells, which the two of the row prefix complete to sixteen. The colour is quoted
    // because its own commas would otherwise split it into three cells and shift those after it.
    return QStringLiteral("WTW3430,COM7,9600,1,conductivit\u00E9, 750,700,50,\"0,100,255\",7,Cond,espace,2,:");
}

QString InstrumentTable::ExampleQuantity2Text() {
    return QStringLiteral(",,,,temp\u00E9rature, 30,10,5,\"200,0,88\",5,Cond,espace,4,:");
}

// Odd rows are quantity 1 and even rows quantity 2. Only row 1 gets the "x" in the "actif" column:
// row 3 starts with "1, ,".
QString InstrumentTable::ExampleLine(int row) {
    if (row == 1) return QStringLiteral("1,x,") + ExampleQuantity1Text();
    const bool first = row % 2 == 1;
    return (first ? QStringLiteral("1") : QStringLiteral("2")) + QStringLiteral(", ,") +
           (first ? ExampleQuantity1Text() : ExampleQuantity2Text());
}

// Scans once from left to right, one field per turn of the loop. A comma or mere blanks separate
// fields, so both "a,b" and "a b" give two cells, while a,"0,100,255",b gives three. Columns the
// line does not reach stay empty strings, unlike empty fields that are present.
InstrumentTable::Row InstrumentTable::ParseLine(const QString& line, int* cellCount) {
    Row row;
    int column = 0;
    bool afterComma = false;
    qsizetype p = 0;
    // A NUL ends the line, as it ends a C string; past it nothing would ever be consumed.
    const qsizetype nul = line.indexOf(QChar(0));
    const qsizetype n = nul < 0 ? line.size() : nul;
    while (p < n && blank(line[p])) ++p;
    while (p < n) {
        QString field;
        if (line[p] == QLatin1Char('"')) {
            ++p;
            // A quoted field runs to its closing quote, or to the end of the line when there is
            // none. Blanks and commas inside belong to the text.
            while (p < n) {
                if (line[p] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote character: "a""b" between quotes reads
                    // as a"b. This undoes the doubling in FormatLine.
                    if (p + 1 < n && line[p + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += line[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && line[p].unicode() > 32 && line[p] != QLatin1Char(',')) ++p;
            field = line.mid(start, p - start);
        }
        // Cells past the last column are still counted for cellCount, but their text is dropped.
        if (column < ColumnCount)
            row[static_cast<std::size_t>(column)] = field.isEmpty() ? QStringLiteral(" ") : field;
        ++column;
        while (p < n && blank(line[p])) ++p;
        // Still true when the loop ends only if a comma was the last thing on the line, bar
        // blanks. The cell after it never got a turn of the loop, so it is added to the count
        // below.
        afterComma = p < n && line[p] == QLatin1Char(',');
        if (afterComma) {
            ++p;
            while (p < n && blank(line[p])) ++p;
        }
    }
    // "a,b," holds three cells, the last one empty.
    if (cellCount) *cellCount = column + (afterComma ? 1 : 0);
    return row;
}

// Gives sixteen cells joined by fifteen commas, in a form ParseLine can read: 0,100,255 is written
// as "0,100,255" in quotes, and an inner quote is doubled.
QString InstrumentTable::FormatLine(const Row& row) {
    QStringList cells;
    for (const QString& cell : row) {
        if (needsQuotes(cell)) {
            QString quoted = cell;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            cells << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            cells << cell;
        }
    }
    return cells.join(QLatin1Char(','));
}

bool InstrumentTable::IsNearlyEmpty(const QString& line) {
    QString copy = line;
    // A row with just its number, "1,,,", shrinks to "1" and counts as nearly empty; "1,x" becomes
    // "1 x", three characters, and does not.
    copy.replace(QLatin1Char(','), QLatin1Char(' '));
    return TrimBoth(copy).size() < 3;
}

// Gives the title row and ten rows, that is five instruments, numbered 1 and 2 in turn in column
// 0. Cells already present in other columns are kept, because resizing does not clear them.
void InstrumentTable::InitInstrumentTable() {
    SetRowCount(InitialRowCount);
    for (int c = 0; c < ColumnCount; ++c) rows_[0][static_cast<std::size_t>(c)] = Titles()[static_cast<std::size_t>(c)];
    for (int r = 1; r < InitialRowCount; ++r)
        rows_[static_cast<std::size_t>(r)][0] = r % 2 == 1 ? QStringLiteral("1") : QStringLiteral("2");
}

void InstrumentTable::FillExampleInstruments() {
    // Fills only rows that exist and leaves the titles in row 0 alone, so the row count must be
    // set beforehand.
    for (int r = 1; r < RowCount(); ++r) SetRow(r, ParseLine(ExampleLine(r)));
}

// Searches row 0 of this table, not Titles(). A blank title gives -1 without a message; if two
// columns bear the same title, the last one wins.
int InstrumentTable::FindColumn(const QString& title) const {
    const QString wanted = TrimBoth(title);
    if (wanted.isEmpty()) return -1;
    int found = -1;
    if (!rows_.empty())
        for (int c = 0; c < ColumnCount; ++c)
            if (TrimBoth(rows_[0][static_cast<std::size_t>(c)]) == wanted) found = c;
    if (found < 0) ShowMessage(QStringLiteral("La colonne <") + wanted + QStringLiteral("> n'existe pas"));
    return found;
}

void InstrumentTable::SetRowCount(int rows) {
    // At least one row remains, so the title row survives a count of 0 or less. Rows added are
    // empty; rows cut off are lost.
    rows_.resize(static_cast<std::size_t>(std::max(rows, 1)));
}

// Any position outside the table reads as empty text, so the -1 of FindColumn can be passed
// straight in. The reference points into the table and may not outlive a change of the row count.
const QString& InstrumentTable::Cell(int column, int row) const {
    static const QString none;
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount()) return none;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void InstrumentTable::SetCell(int column, int row, const QString& text) {
    // Writing outside the table is ignored, which also covers an unknown title in
    // SetActiveFieldText. TableModified is left to the caller.
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount()) return;
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

QString InstrumentTable::ActiveFieldText(int activeRow, const QString& title, int quantity) const {
    // With activeRow 3, quantity 2 reads row 4; any other quantity reads row 3. Trimming turns the
    // single space stored for an empty field back into empty text.
    return TrimBoth(Cell(FindColumn(title), quantity == 2 ? activeRow + 1 : activeRow));
}

void InstrumentTable::SetActiveFieldText(int activeRow, const QString& title, int quantity,
                                         const QString& text) {
    SetCell(FindColumn(title), quantity == 2 ? activeRow + 1 : activeRow, TrimBoth(text));
}

int InstrumentTable::ActiveFieldInteger(int activeRow, const QString& title, int quantity) const {
    // Text that is no integer can raise NumberConversionError, which passes on to the caller.
    return TextToInteger(ActiveFieldText(activeRow, title, quantity));
}

QByteArray InstrumentFileBytes(const InstrumentTable& table) {
    QString text = QString::number(InstrumentTable::ColumnCount) + QStringLiteral("\r\n") +
                   QString::number(table.RowCount()) + QStringLiteral("\r\n");
    // Row 0 is written too, so the titles are the third line of the file, and a table of 11 rows
    // makes 13 lines.
    for (int r = 0; r < table.RowCount(); ++r)
        text += InstrumentTable::FormatLine(table.RowAt(r)) + QStringLiteral("\r\n");
    return cp1252::encode(text);
}

LoadResult LoadInstrumentTable(InstrumentTable& table, const QString& path, bool ask) {
    if (ask && !AskYesNo(QStringLiteral(" \u00E9craser les PARAMETRES actuels avec ceux enregistr\u00E9s ?")))
        return LoadResult::Declined;

    if (!QFile::exists(path)) {
        ShowMessage(QStringLiteral("fichier de param\u00E8trage <") + path +
                    QStringLiteral(">  non trouv\u00E9 ..."));
        // Works on the rows the table already has, so their number decides the size of the file
        // created.
        table.FillExampleInstruments();
        SaveInstrumentTable(table, path);
        return LoadResult::Created;
    }

    const auto failed = [&](const QString& reason) {
        ShowMessage(QStringLiteral("fichier de param\u00E8trage <") + path + QStringLiteral("> non lu : ") +
                    reason);
        return LoadResult::Failed;
    };
    const FileBytes read = ReadRegularFile(path, kMaxFileBytes);
    if (read.error) return failed(*read.error);
    const QStringList lines = splitFileLines(read.bytes);
    // The last check before the table changes: every failure up to here leaves it as it was. Past
    // it both header numbers are known to be present, so they can be dereferenced.
    if (const auto damage = headerDamage(lines)) return failed(*damage);
    const auto columns = headerNumber(lines, 0);
    const auto rows = headerNumber(lines, 1);
    if (*columns != InstrumentTable::ColumnCount)
        ShowMessage(QStringLiteral("le nombre de colonnes a chang\u00E9 de ") + QString::number(*columns) +
                    QStringLiteral("  \u00E0  ") + QString::number(InstrumentTable::ColumnCount) +
                    QStringLiteral(" il faudra r\u00E9enregistrer"));

    // Fewer than 3 rows would hold no complete instrument: the missing rows come from the
    // example, as nearly empty rows do.
    const int rowCount = std::max(*rows, 3);
    table.SetRowCount(rowCount);
    for (int i = 1; i < rowCount; ++i) {
        // Row i is at index 2 + i, after the two header lines: index 2 holds the titles and is
        // skipped, row 1 is at index 3. A line missing from a short file becomes empty and so
        // takes the example.
        QString line = 2 + i < lines.size() ? lines.at(2 + i) : QString();
        if (InstrumentTable::IsNearlyEmpty(line)) line = InstrumentTable::ExampleLine(i);
        table.SetRow(i, InstrumentTable::ParseLine(line));
    }
    return LoadResult::Loaded;
}

bool SaveInstrumentTable(InstrumentTable& table, const QString& path) {
    // RowAt does not check its index, so the row count is tested first.
    if (table.RowCount() > 1 && InstrumentTable::IsNearlyEmpty(InstrumentTable::FormatLine(table.RowAt(1))) &&
        !AskYesNo(QStringLiteral("la ligne 1 du tableau est quasi vide, risque d'\u00E9craser des valeurs "
                                 "ant\u00E9rieures \n         continuer ?")))
        return false;

    // Comes before keepDamagedAside, so that a refused path gets neither a new file nor a copy
    // beside it.
    if (const auto refused = LinkLeadsOutside(path)) {
        ShowMessage(*refused);
        return false;
    }
    const auto aside = keepDamagedAside(path);
    // Without a copy the damaged content would be lost for good, so the file is left in place.
    if (aside && aside->isEmpty()) {
        ShowMessage(QStringLiteral("fichier de param\u00E8trage <") + path +
                    QStringLiteral("> non \u00E9crit : il est ab\u00EEm\u00E9 et sa copie n'a pas pu \u00EAtre gard\u00E9e"));
        return false;
    }
    if (aside)
        ShowMessage(QStringLiteral("le fichier de param\u00E8trage ab\u00EEm\u00E9 <") + path +
                    QStringLiteral("> est gard\u00E9 sous <") + *aside + QStringLiteral(">"));
    const QByteArray bytes = InstrumentFileBytes(table);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure on the
    // way leaves the previous file intact. Unbuffered writing lets write() itself report a full
    // disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowMessage(QStringLiteral("fichier de param\u00E8trage <") + path + QStringLiteral("> non \u00E9crit : ") +
                    file.errorString());
        return false;
    }
    // Cleared only once the file is in place; after a refusal or failure the changes still count
    // as unsaved.
    table.TableModified = false;
    return true;
}

} // namespace quovalis
