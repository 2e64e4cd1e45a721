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

// A read-only list of text lines that follows its last line as lines arrive. It paints only the
// rows in sight and takes a new row in constant time (the item views lay out every row again at
// each insertion, which at 31 800 lines costs more than the reading itself).
class LineListView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit LineListView(QWidget* parent);
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return model_; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void rowsChanged();
    int rowHeight() const;
    QAbstractItemModel* model_ = nullptr;
};

LineListView* MakeLineList(QWidget* parent, const char* name, QRect at, const QString& hint, QAbstractListModel* model);
// Rows of a fixed height, whatever the font.
void SetRowHeight(QAbstractItemView* view, int height);
// Its lines, joined by line feeds, as a text box would give them.
QString LineListText(const LineListView* list);

} // namespace quovalis
