#pragma once

#include <QString>
#include <QStyledItemDelegate>

namespace quovalis {

class MainWindows;

// Draws the grid's cells the way the instrument table reads: aided titles, colour cells,
// greyed second-row settings, the active instrument in aqua; filters keys of number columns.
class InstrumentGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit InstrumentGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The help line's text for a column of the grid (-1: outside every column).
QString ColumnHelp(int column);
// Double click on a cell: the edit aid of its column.
void stringgrid1DblClick(MainWindows& windows, int row, int column);
// "Valider" of the choice panel.
void Button_validerClick(MainWindows& windows);
bool IsNumberColumn(int column);

} // namespace quovalis
