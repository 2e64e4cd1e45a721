#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace quovalis {

// Descriptions of the instruments: sixteen titled columns, two rows per instrument (quantity 1
// with the instrument-wide settings, then quantity 2), row 0 holding the titles.
class InstrumentTable {
  public:
    static constexpr int ColumnCount = 16;
    static constexpr int InitialRowCount = 11;
    using Row = std::array<QString, ColumnCount>;

    static const std::array<QString, ColumnCount>& Titles();
    static int ColumnWidth(int column);

    // The two example rows as they stand in a file line (without the row prefix).
    static QString ExampleQuantity1Text();
    static QString ExampleQuantity2Text();
    // The example line for row i of a table (prefix included).
    static QString ExampleLine(int row);

    // Reads one line of the file format; empty fields give a single space. cellCount, when
    // given, receives the number of cells the line holds (beyond the columns too).
    static Row ParseLine(const QString& line, int* cellCount = nullptr);
    // Writes one row in the file format.
    static QString FormatLine(const Row& row);
    // True when the line, with commas as blanks and trimmed, has fewer than 3 characters.
    static bool IsNearlyEmpty(const QString& line);

    void InitInstrumentTable();
    void FillExampleInstruments();
    // Column of a title, or -1 (with the "n'existe pas" message for a title that names none).
    int FindColumn(const QString& title) const;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    void SetRowCount(int rows);
    const QString& Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    const Row& RowAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    void SetRow(int row, const Row& cells) { rows_[static_cast<std::size_t>(row)] = cells; }

    // Cells of the active instrument: row activeRow for quantity 1, activeRow + 1 for 2.
    QString ActiveFieldText(int activeRow, const QString& title, int quantity) const;
    void SetActiveFieldText(int activeRow, const QString& title, int quantity, const QString& text);
    int ActiveFieldInteger(int activeRow, const QString& title, int quantity) const;

    bool TableModified = false;

  private:
    std::vector<Row> rows_;
};

enum class LoadResult {
    Loaded,
    Declined,  // the user said No to the question
    Created,   // the file was missing: the example was written there
    Failed,    // unreadable or malformed: table unchanged, message shown
};

// The caller applies the active instrument afterwards; on Created it also writes the
// program parameter file.
LoadResult LoadInstrumentTable(InstrumentTable& table, const QString& path, bool ask);
// False when the user declined (row 1 nearly empty) or the file could not be written.
bool SaveInstrumentTable(InstrumentTable& table, const QString& path);
// The whole file text as it is written (Windows-1252, CR LF).
QByteArray InstrumentFileBytes(const InstrumentTable& table);

} // namespace quovalis
