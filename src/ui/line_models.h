#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QAbstractScrollArea>
#include <QStringList>

namespace quovalis {

// The measurement lines of the current test as a list shows them: a view over the one list the
// program keeps, never a copy of it.
class MeasurementLinesModel : public QAbstractListModel {
    Q_OBJECT
  public:
    MeasurementLinesModel(const QStringList& lines, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Tells the views what changed in the list since they last looked (lines added, or the
    // list emptied).
    void Sync();

  private:
    const QStringList& lines_;
    int shown_ = 0;
};

// A heading, then every measurement line since: the parameters window's list, which keeps the
// lines of earlier tests too. It views the current test's lines and keeps the lists of earlier
// tests as they were handed over when a test started (shared, not copied).
class LineHistoryModel : public QAbstractListModel {
    Q_OBJECT
  public:
    LineHistoryModel(const QStringList& lines, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void SetHeading(const QString& heading);
    // Lines were added to the current test's lines.
    void Sync();
    // The current test's lines are about to be emptied: keep them.
    void KeepCurrentLines();

  private:
    int keptRows() const;
    const QStringList& lines_;
    QString heading_;
    QList<QStringList> kept_;
    qsizetype from_ = 0; // lines of the current list that came before the heading
    int shown_ = 0;
};

// A read-only text box of lines that follows its last line as lines arrive: columns at tab
// stops, a horizontal scroll for long lines, lines selected with the mouse or the keyboard and
// copied. It paints only the rows in sight and takes a new row in constant time (the item views
// lay out every row again at each insertion, which at 31 800 lines costs more than the reading
// itself).
class LineListView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit LineListView(QWidget* parent);
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return model_; }
    // Tab stops every eight average characters, as a text box places them; a column that ends
    // less than a space before a stop goes on to the next one.
    int TabStop() const;
    // Where each tab-separated column of a line starts, then where the line ends. A column
    // starts at the stop after the widest of the column before in every line measured, so
    // that a column stands at one place in every line, its heading's included.
    QList<int> ColumnStarts(const QString& line) const;
    // The first line stays in sight above the others, as the heading of their columns.
    void PinFirstLine(bool pinned);
    // The selected lines, first and last (none: both -1).
    int SelectionFirst() const { return std::min(anchor_, current_); }
    int SelectionLast() const { return std::max(anchor_, current_); }
    void SelectLines(int anchor, int current);
    void SelectAll();
    // The selected lines, joined by line feeds, onto the clipboard.
    void Copy() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    void rowsChanged();
    void setRanges();
    void rowsInserted(int first, int last);
    void measureRows(int first, int last);
    void measureAll();
    void updateHorizontalRange();
    int rowAt(QPoint inViewport) const;
    int rowHeight() const;
    QAbstractItemModel* model_ = nullptr;
    int widest_ = 0;
    QList<int> columnWidths_; // the widest text of each column with another after it
    QList<int> lastWidths_;   // the widest last column of the lines of each count of columns
    int columnStart(int column) const;
    bool pinned_ = false;
    bool following_ = false;
    bool layingOut_ = false;
    int pinnedRows() const;
    int anchor_ = -1;
    int current_ = -1;
};

LineListView* MakeLineList(QWidget* parent, const char* name, QRect at, const QString& hint, QAbstractListModel* model);
// Rows of a fixed height, whatever the font.
void SetRowHeight(QAbstractItemView* view, int height);
// Its lines, joined by line feeds, as a text box would give them.
QString LineListText(const LineListView* list);

} // namespace quovalis
